#pragma once

// The pieces of the gallery's reading area: the header over the open
// document, what stands in the reader's place, and the empty state that
// invites the user to import a PDF.

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;

// The one-line header: the PDF mark and the document's title.
class PDFReaderHeader : public QWidget
{
    Q_OBJECT

public:
    explicit PDFReaderHeader(QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

// A centred message on the page's background, where the reader goes.
class PDFReaderNotice : public QWidget
{
    Q_OBJECT

public:
    PDFReaderNotice(const QString &symbol, const QString &heading, const QString &text,
                    QWidget *parent = nullptr);
    QString heading() const { return m_heading; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QString m_heading;
    QString m_text;
};

// "Leggi, evidenzia e scrivi sui tuoi PDF" with the import button.
class PDFEmptyState : public QWidget
{
    Q_OBJECT

public:
    explicit PDFEmptyState(std::function<void()> import, QWidget *parent = nullptr);
    QAbstractButton *importButton() const { return m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int symbolSize = 44;
    static constexpr int spacing = 14;
    QWidget *m_heading;
    QAbstractButton *m_button;
};
