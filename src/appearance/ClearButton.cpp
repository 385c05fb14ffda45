#include "appearance/ClearButton.h"

#include "appearance/Icons.h"

#include <QCoreApplication>
#include <QLineEdit>

ClearButton::ClearButton(QLineEdit *field, const QColor &ink)
    : QAction(QCoreApplication::translate("ClearButton", "Azzera la ricerca"), field)
{
    setObjectName(QStringLiteral("clearButton"));
    setInk(ink);
    field->addAction(this, QLineEdit::TrailingPosition);
    // Told once it is the field's: the field shows every button it is given.
    setVisible(!field->text().isEmpty());
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString &text) { setVisible(!text.isEmpty()); });
    connect(this, &QAction::triggered, field, [field] {
        field->selectAll();
        field->del();
    });
}

void ClearButton::setInk(const QColor &ink)
{
    if (ink == m_ink && !icon().isNull())
        return;
    m_ink = ink;
    setIcon(Icons::icon(QStringLiteral("xmark.circle.fill"), ink));
}
