#include "pdf/PDFPasswordPrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PDFPasswordPrompt::PDFPasswordPrompt(QWidget *parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_open(new QPushButton(tr("Apri"), this))
    , m_wrong(new QLabel(tr("La password non è giusta: riprova."), this))
{
    setObjectName(QStringLiteral("pdfPasswordPrompt"));
    m_field->setObjectName(QStringLiteral("pdfPassword"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(tr("Password del PDF"));
    m_field->setAccessibleName(m_field->placeholderText());
    m_field->setFixedWidth(240);
    m_open->setObjectName(QStringLiteral("pdfUnlock"));
    m_open->setEnabled(false);
    m_wrong->setObjectName(QStringLiteral("pdfPasswordWrong"));
    m_wrong->setAlignment(Qt::AlignCenter);
    QPalette colors = m_wrong->palette();
    colors.setColor(QPalette::WindowText, QColor(0xC9, 0x2A, 0x2A));
    m_wrong->setPalette(colors);
    m_wrong->hide();

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_field);
    row->addWidget(m_open);
    row->addStretch(1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    column->addWidget(m_wrong);

    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_open->setEnabled(!text.isEmpty()); });
    connect(m_field, &QLineEdit::returnPressed, this, &PDFPasswordPrompt::enter);
    connect(m_open, &QPushButton::clicked, this, &PDFPasswordPrompt::enter);
}

void PDFPasswordPrompt::showWrong()
{
    m_field->clear();
    m_wrong->show();
    m_field->setFocus();
}

void PDFPasswordPrompt::enter()
{
    const QString password = m_field->text();
    if (!password.isEmpty())
        Q_EMIT passwordEntered(password);
}
