#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QPushButton>

class QHBoxLayout;
class QLabel;

// A button of a question sheet, drawn as the program's own: a rounded face
// on the sheet, its words in the palette's text, or in the red of deleting
// with its ink for the answer that destroys; ringed while it has the
// keyboard's focus.
class SheetAnswerButton : public QPushButton
{
    Q_OBJECT

public:
    SheetAnswerButton(const QString &text, bool destructive, QWidget *parent = nullptr);

    bool isDestructive() const { return m_destructive; }
    // The fill of the destructive answer, and the ink its words take on it.
    static QColor destructiveFill();
    static QColor destructiveInk();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_destructive;
};

// A question the program asks in a sheet of its own over the window: a
// title, an optional message and the answers on the right, "Annulla" first.
// The answer that destroys is drawn in red; the cancel answer is the
// default and Escape's, so Return never destroys. It deletes itself once
// answered, unless told to stay for the next time it is asked.
class QuestionSheet : public QDialog
{
    Q_OBJECT

public:
    enum class Role { Cancel, Destructive, Accept };

    // Asked over the window of over, and gone with over.
    explicit QuestionSheet(QWidget *over);

    void setText(const QString &text);
    QString text() const;
    void setInformativeText(const QString &text);
    QString informativeText() const;

    // Adds an answer; the cancel answer becomes the default and Escape's.
    QPushButton *addButton(const QString &text, Role role);
    QList<QPushButton *> buttons() const { return m_buttons; }
    QPushButton *defaultButton() const { return m_cancel; }
    QPushButton *escapeButton() const { return m_cancel; }
    // The answer given, or nullptr while none is.
    QPushButton *clickedButton() const { return m_clicked; }

    // Shows the sheet over its window, waiting for a new answer.
    void ask();

Q_SIGNALS:
    void buttonClicked(QPushButton *button);

public Q_SLOTS:
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void answer(QPushButton *button);

    QLabel *m_title;
    QLabel *m_message;
    QHBoxLayout *m_answers;
    QList<QPushButton *> m_buttons;
    QPointer<QPushButton> m_cancel;
    QPointer<QPushButton> m_clicked;
};
