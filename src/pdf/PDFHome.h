#pragma once

// The page of the main window's PDF mode: the list column of the imported
// PDFs beside the reading area, which shows the open document under a
// one-line header, or an invitation to import one. The open document is the
// setting "pdf.open", so the user always comes back to it.

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class PDFLibrary;
class PDFListColumn;
class PDFReaderHeader;
class QMenu;
class QStackedWidget;
class QVariantAnimation;
class Settings;

class PDFHome : public QWidget
{
    Q_OBJECT

public:
    using IdCallback = std::function<void(const QUuid &)>;
    // The import command: asks for files, imports them and calls back with
    // the first one imported.
    using ImportCommand = std::function<void(QWidget *parent, IdCallback imported)>;
    using Reveal = std::function<void(const QString &path)>;

    PDFHome(PDFLibrary &library, Settings &settings, ImportCommand importCommand,
            IdCallback openBesideNote, QWidget *parent = nullptr);
    // Closes the reader first, whose last write the page still hears.
    ~PDFHome() override;

    // The id "pdf.open" names, when the library holds it.
    std::optional<QUuid> openID() const;
    bool showsEmptyState() const;
    bool showsList() const;
    QString readerTitle() const;
    PDFListColumn *listColumn() const { return m_column; }
    QWidget *readingArea() const;

    // The page's actions, as the list, its menu and the buttons run them.
    void open(const QUuid &id);
    void importWithCommand();
    void importFiles(const QStringList &files);
    void askRename(const QUuid &id);
    void askDelete(const QUuid &id);
    void reveal(const QUuid &id);
    // The menu of a row, filled for its document.
    QMenu *rowMenu(const QUuid &id, QWidget *parent);

    void setReveal(Reveal reveal) { m_reveal = std::move(reveal); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pageShown();
    void settingChanged(const QString &key);
    void showOpen();
    // What the reading area shows for the open document.
    QWidget *makeReader(bool available);
    void showList(bool animated);
    void deleteConfirmed(const QUuid &id);
    void setOpenID(const std::optional<QUuid> &id);
    std::optional<QUuid> mostRecentlyOpened() const;

    PDFLibrary &m_library;
    Settings &m_settings;
    ImportCommand m_importCommand;
    IdCallback m_openBesideNote;
    Reveal m_reveal;
    PDFListColumn *m_column;
    QWidget *m_rule;
    QStackedWidget *m_reading;
    QWidget *m_empty;
    QWidget *m_readerPage;
    PDFReaderHeader *m_header;
    QPointer<QWidget> m_reader;
    std::optional<QUuid> m_readerID;
    bool m_readerAvailable = false;
    bool m_closing = false;
    QVariantAnimation *m_listSlide;
    bool m_listShown = true;
};
