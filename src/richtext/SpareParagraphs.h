#pragma once

#include <memory>

class ParagraphReader;

// Copies a long document's paragraphs on a worker thread whenever the next
// change would otherwise copy them all on the interface thread (the first
// key typed into a note, or one while the version before is still held
// elsewhere), and hands the copy to the reader to write into. A copy that
// comes back after the paragraphs changed is let go on a worker as well.
class SpareParagraphs
{
public:
    explicit SpareParagraphs(ParagraphReader &reader);
    ~SpareParagraphs();
    SpareParagraphs(const SpareParagraphs &) = delete;
    SpareParagraphs &operator=(const SpareParagraphs &) = delete;

    // The reader handed out its paragraphs: a copy is started if it wants
    // one and none is on its way.
    void ready();

private:
    ParagraphReader &m_reader;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_copying = false;
};
