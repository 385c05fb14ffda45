#pragma once

// Asks for the password of a protected PDF, in the reader in place of its
// pages: a field, a button to open, and a line saying when the password given
// was not the right one.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class PDFPasswordPrompt : public QWidget
{
    Q_OBJECT

public:
    explicit PDFPasswordPrompt(QWidget *parent = nullptr);

    // Says the password given did not open the file, and empties the field
    // for the next one.
    void showWrong();

    QLineEdit *field() const { return m_field; }

Q_SIGNALS:
    void passwordEntered(const QString &password);

private:
    void enter();

    QLineEdit *m_field;
    QPushButton *m_open;
    QLabel *m_wrong;
};
