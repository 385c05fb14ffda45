#pragma once

#include "app/ShellServices.h"

#include <QPushButton>
#include <QWidget>

#include <optional>

class QLabel;
class Store;

// The "Nuova nota" capsule of the welcome card, in the card's fixed colours.
class WelcomeNewNoteButton : public QPushButton
{
    Q_OBJECT

public:
    explicit WelcomeNewNoteButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The welcome screen: a dark card on the theme's background with the logo,
// the wordmark, the quotation of the run and a button that starts a note.
// The card keeps its own colours in every theme; only the background
// follows the palette.
class HomeWelcome : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal maxCardWidth = 620;
    static constexpr qreal outerMargin = 32;
    static constexpr int entranceMs = 500;
    static constexpr qreal entranceOffset = 10;

    HomeWelcome(Store &store, const ShellServices &services, QWidget *parent = nullptr);

    QWidget *card() const { return m_card; }
    QLabel *quoteLabel() const { return m_quote; }
    QLabel *authorLabel() const { return m_author; }
    QPushButton *newNoteButton() const { return m_button; }
    // 0 before the entrance, 1 once it has played (or when the card came
    // in with the page around it).
    qreal entranceProgress() const;

    // Draws the pictures every welcome screen shares ahead of the first one
    // shown in a window of that pixel ratio and darkness.
    static void prepare(qreal pixelRatio, bool dark);

    // The text of a quotation as the card shows it.
    static QString quotedText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QRect cardRect() const;

    Store &m_store;
    QWidget *m_card;
    QLabel *m_quote;
    QLabel *m_author;
    QPushButton *m_button;
};

// What the detail area shows while no note is open: a fresh welcome screen.
class EmptyDetailView : public QWidget
{
    Q_OBJECT

public:
    EmptyDetailView(Store &store, const ShellServices &services, QWidget *parent = nullptr);
    HomeWelcome *welcome() const { return m_welcome; }

private:
    // A new welcome screen: its entrance plays again each time it is shown.
    void rebuild();

    Store &m_store;
    ShellServices m_services;
    HomeWelcome *m_welcome = nullptr;
};
