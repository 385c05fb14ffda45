#pragma once

// The board's own small quick-look panel, shown when the program gives it
// no richer one: what the peek lists, the note chosen in it, and buttons
// that open it in the notes view or close the panel.

#include "board/BoardContext.h"

#include <QWidget>

class BoardButton;
class QLabel;

class BoardPeekPanel : public QWidget
{
    Q_OBJECT

public:
    BoardPeekPanel(const BoardContext &context, const HomePeek &peek,
                   std::function<void(std::optional<HomePeek>)> change, QWidget *parent = nullptr);
    QString titleText() const;
    static QString sourceTitle(const Store &store, const PeekSource &source);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
};
