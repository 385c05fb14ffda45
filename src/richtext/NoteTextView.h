#pragma once

#include "model/RichDoc.h"
#include "richtext/NoteTextCoordinator.h"

#include <QTextEdit>

#include <memory>
#include <optional>

class TypingBehaviours;

// The text view host: shows one note's rich document, draws the decorations
// behind the text and hands every edit back through docEdited().
class NoteTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit NoteTextView(QWidget *parent = nullptr);
    ~NoteTextView() override;

    NoteTextCoordinator *coordinator() const { return m_coordinator; }
    // Takes new inputs and the bound document; reloads only when the
    // document differs from the one last loaded or published.
    void updateView(const RichDoc &bound, const NoteTextInputs &inputs);
    // Document coordinates of a point of the viewport.
    QPointF toDocument(QPoint viewportPoint) const;
    // Extra room to scroll below the end of the text (typewriter scrolling).
    int bottomInset() const { return m_bottomInset; }
    void setBottomInset(int inset);

Q_SIGNALS:
    void docEdited(const RichDoc &doc);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Where the reader is: the paragraph at the top of the view and how far
    // into it the view begins, from 0 to 1.
    struct ReadingPlace
    {
        int paragraph = 0;
        qreal fraction = 0;
    };
    std::optional<ReadingPlace> readingPlace() const;
    void showReadingPlace(const ReadingPlace &place);
    void extendScrollRange();

    NoteTextCoordinator *m_coordinator = nullptr;
    std::unique_ptr<TypingBehaviours> m_typing;
    int m_bottomInset = 0;
    bool m_extendingRange = false;
};
