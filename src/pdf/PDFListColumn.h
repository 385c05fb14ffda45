#pragma once

// The list column of the PDF gallery: the title "PDF" with the number of
// documents and the sort menu, the dashed import button, and one card per
// document in the chosen order. Files dragged in from outside land here.

#include "pdf/PDFItem.h"

#include <QLabel>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class PDFLibrary;
class PDFListModel;
class PDFSortedModel;
class QAbstractButton;
class QListView;
class SortMenu;

// One line of text in a colour of the current palette, elided to its width.
class PDFTextLabel : public QLabel
{
    Q_OBJECT

public:
    enum class Ink { Text, Secondary };
    PDFTextLabel(const QString &text, Ink ink, const QFont &font, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ink m_ink;
};

class PDFListColumn : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 270;

    PDFListColumn(PDFLibrary &library, std::function<std::optional<QUuid>()> openID,
                  QWidget *parent = nullptr);

    void setOrder(PDFSort order);
    PDFSort order() const;
    // "1 documento", "2 documenti", "0 documenti".
    static QString countText(qsizetype count);

    QListView *listView() const { return m_list; }
    PDFSortedModel *rows() const { return m_sorted; }
    SortMenu *sortMenu() const { return m_sortMenu; }
    QAbstractButton *importButton() const { return m_import; }
    QLabel *countLabel() const { return m_count; }
    // What the library recovered from an unreadable index; hidden when nothing.
    QLabel *noticeLabel() const { return m_notice; }
    bool isDropping() const { return m_dropping; }
    // Shows the open document's card again after "pdf.open" changed.
    void openChanged();

Q_SIGNALS:
    void importRequested();
    void filesDropped(const QStringList &files);
    void openRequested(const QUuid &id);
    void menuRequested(const QUuid &id, const QPoint &globalPosition);
    void orderPicked(PDFSort order);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setDropping(bool dropping);
    void updateCount();

    PDFLibrary &m_library;
    PDFListModel *m_model;
    PDFSortedModel *m_sorted;
    QLabel *m_count;
    QLabel *m_notice;
    SortMenu *m_sortMenu;
    QAbstractButton *m_import;
    QListView *m_list;
    bool m_dropping = false;
};
