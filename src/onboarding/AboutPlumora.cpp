#include "onboarding/AboutPlumora.h"

#include "appearance/Brand.h"
#include "appearance/Typography.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutPlumora::AboutPlumora(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Informazioni su Plumora"));
    // A small window of information: closed, not minimised or maximised.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 28, 40, 20);
    column->setSpacing(8);

    column->addWidget(new AppLogo(72, this), 0, Qt::AlignHCenter);
    column->addSpacing(6);
    auto *name = new QLabel(QStringLiteral("Plumora"), this);
    name->setFont(Typography::cozy(22, QFont::DemiBold, FontStyle::Serif));
    column->addWidget(name, 0, Qt::AlignHCenter);
    m_version = new QLabel(versionText(QCoreApplication::applicationVersion()), this);
    m_version->setFont(Typography::system(12));
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_version, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(new MadeByOrvane(11, this), 0, Qt::AlignHCenter);
    column->addSpacing(12);

    // The words alone, as the program's other buttons: no stock picture.
    auto *close = new QPushButton(tr("Chiudi"), this);
    close->setObjectName(QStringLiteral("aboutClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(close, 0, Qt::AlignHCenter);
    // Wide enough for its title in the window manager's bar.
    m_version->setMinimumWidth(openWidth - 80);
    m_version->setAlignment(Qt::AlignHCenter);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutPlumora::versionText(const QString &applicationVersion)
{
    return tr("Versione %1")
            .arg(applicationVersion.isEmpty() ? QStringLiteral("1.0") : applicationVersion);
}

AboutPlumora *AboutPlumora::open(QWidget *parent)
{
    auto *about = new AboutPlumora(parent);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
    about->raise();
    about->activateWindow();
    return about;
}
