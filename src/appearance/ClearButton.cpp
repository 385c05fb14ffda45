#include "appearance/ClearButton.h"

#include <QCoreApplication>
#include <QLineEdit>

ClearButton::ClearButton(QLineEdit *field, const QColor &ink)
    : SymbolAction(QStringLiteral("xmark.circle.fill"),
                   QCoreApplication::translate("ClearButton", "Azzera la ricerca"), field)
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
