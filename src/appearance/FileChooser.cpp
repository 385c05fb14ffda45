#include "appearance/FileChooser.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>

namespace {

bool portalAsked = true;

// The program's symbols for the files and places Qt's dialog lists.
class OwnFileIcons : public QAbstractFileIconProvider
{
public:
    explicit OwnFileIcons(const QColor &ink)
        : m_folder(Icons::icon(QStringLiteral("folder.fill"), ink))
        , m_file(Icons::icon(QStringLiteral("doc"), ink))
        , m_drive(Icons::icon(QStringLiteral("externaldrive"), ink))
        , m_home(Icons::icon(QStringLiteral("house"), ink))
    { }

    QIcon icon(IconType type) const override
    {
        switch (type) {
        case Computer:
        case Drive:
        case Network:
            return m_drive;
        case Folder:
        case Trashcan:
            return m_folder;
        case Desktop:
        case File:
            return m_file;
        }
        return m_file;
    }

    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return m_drive;
        if (info.isDir())
            return info.absoluteFilePath() == QDir::homePath() ? m_home : m_folder;
        return m_file;
    }

private:
    QIcon m_folder;
    QIcon m_file;
    QIcon m_drive;
    QIcon m_home;
};

QFileDialog::FileMode fileModeFor(const FileRequest &request)
{
    switch (request.kind) {
    case FileRequest::Kind::Open:
        return request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
    case FileRequest::Kind::Save:
        return QFileDialog::AnyFile;
    case FileRequest::Kind::Folder:
        return QFileDialog::Directory;
    }
    return QFileDialog::ExistingFile;
}

// A name saved without a suffix gets the one asked for.
QString withSuffix(const QString &path, const QString &suffix)
{
    if (suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + suffix;
}

// The desktop's dialog, while the window beneath takes no input: an
// invisible dialog of ours holds the window as Qt's own native dialogs do.
std::optional<std::optional<QStringList>> chooseThroughPortal(QWidget *parent,
                                                              const FileRequest &request)
{
    static PortalFileChooser *portal = nullptr;
    if (!portal)
        portal = new PortalFileChooser(QDBusConnection::sessionBus(), qApp);
    if (!portal->serves(request))
        return std::nullopt;
    QWidget *window = parent ? parent->window() : nullptr;
    QDialog holder(window);
    holder.setAttribute(Qt::WA_DontShowOnScreen);
    holder.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    std::optional<QStringList> chosen;
    const QMetaObject::Connection answered =
            QObject::connect(portal, &PortalFileChooser::answered, &holder,
                             [&holder, &chosen](const std::optional<QStringList> &paths) {
                                 chosen = paths;
                                 holder.done(paths ? QDialog::Accepted : QDialog::Rejected);
                             });
    if (!portal->ask(request, window ? window->winId() : 0)) {
        QObject::disconnect(answered);
        return std::nullopt;
    }
    holder.exec();
    QObject::disconnect(answered);
    return chosen;
}

// The one path chosen, or nothing when the user cancelled.
std::optional<QString> chooseOne(QWidget *parent, const FileRequest &request,
                                 const QString &message, const QString &suffix)
{
    const std::optional<QStringList> chosen = FileChooser::choose(parent, request, message, suffix);
    if (!chosen)
        return std::nullopt;
    return chosen->first();
}

} // namespace

PlainFileDialog::PlainFileDialog(QWidget *parent, const FileRequest &request,
                                 const QString &message, const QString &suffix)
    : QFileDialog(parent, request.title)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(fileModeFor(request));
    if (request.kind == FileRequest::Kind::Folder)
        setOption(QFileDialog::ShowDirsOnly);
    setAcceptMode(request.kind == FileRequest::Kind::Save ? QFileDialog::AcceptSave
                                                          : QFileDialog::AcceptOpen);
    if (!request.filters.isEmpty())
        setNameFilters(request.filters);
    setDefaultSuffix(suffix);
    if (!request.acceptLabel.isEmpty())
        setLabelText(QFileDialog::Accept, request.acceptLabel);
    setDirectory(request.folder.isEmpty() ? QDir::homePath() : request.folder);
    if (!request.proposedName.isEmpty())
        selectFile(request.proposedName);
    if (!message.isEmpty()) {
        if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
            auto *label = new QLabel(message, this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    wearOwnLooks();
}

void PlainFileDialog::wearOwnLooks()
{
    const QColor ink = palette().color(QPalette::WindowText);
    auto *icons = new OwnFileIcons(ink);
    setIconProvider(icons);
    // The provider lives as long as the dialog.
    connect(this, &QObject::destroyed, this, [icons] { delete icons; });
    const struct
    {
        const char *button;
        const char *symbol;
    } buttons[] = {{"backButton", "chevron.left"},    {"forwardButton", "chevron.right"},
                   {"toParentButton", "chevron.up"},  {"newFolderButton", "folder.badge.plus"},
                   {"listModeButton", "list.bullet"}, {"detailModeButton", "tablecells"}};
    for (const auto &entry : buttons) {
        if (auto *button = findChild<QToolButton *>(QLatin1String(entry.button)))
            button->setIcon(Icons::icon(QLatin1String(entry.symbol), ink));
    }
    // The answers are words alone, as the desktop's dialogs show them.
    if (auto *answers = findChild<QDialogButtonBox *>())
        for (QAbstractButton *button : answers->buttons())
            button->setIcon(QIcon());
    // Names take the room the columns of sizes, kinds and dates leave.
    if (auto *details = findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // The places beside the list show their names whole.
    if (auto *split = findChild<QSplitter *>(QStringLiteral("splitter")))
        split->setSizes({190, 650});
    resize(840, 520);
}

std::optional<QString> PlainFileDialog::typedPath() const
{
    const auto *field = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QString typed = field ? field->text().trimmed() : QString();
    if (typed.isEmpty())
        return std::nullopt;
    if (typed == u'~' || typed.startsWith(QStringLiteral("~/")))
        typed.replace(0, 1, QDir::homePath());
    return QDir::cleanPath(directory().absoluteFilePath(typed));
}

void PlainFileDialog::accept()
{
    // A folder typed or pasted into the field, by its name in the folder
    // shown or by its whole path, is the one chosen; Qt's dialog would take
    // what its list has selected, or the folder shown.
    const std::optional<QString> typed = typedPath();
    if (fileMode() == QFileDialog::Directory && typed && QFileInfo(*typed).isDir()) {
        m_chosen = {*typed};
        QDialog::accept();
        return;
    }
    const QPointer<PlainFileDialog> self(this);
    QFileDialog::accept();
    if (self && result() == QDialog::Accepted)
        m_chosen = selectedFiles();
}

std::optional<QStringList> FileChooser::choose(QWidget *parent, const FileRequest &request,
                                               const QString &message, const QString &suffix)
{
    std::optional<QStringList> chosen;
    if (const auto fromPortal = portalAsked ? chooseThroughPortal(parent, request) : std::nullopt) {
        chosen = *fromPortal;
    } else {
        PlainFileDialog dialog(parent ? parent->window() : nullptr, request, message, suffix);
        if (dialog.exec() == QDialog::Accepted && !dialog.chosen().isEmpty())
            chosen = dialog.chosen();
    }
    if (chosen && request.kind == FileRequest::Kind::Save)
        chosen->first() = withSuffix(chosen->first(), suffix);
    return chosen;
}

QStringList FileChooser::openFiles(QWidget *parent, const QString &title, const QString &filter,
                                   const QString &folder, const QString &acceptLabel)
{
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.multiple = true;
    request.title = title;
    request.folder = folder;
    request.acceptLabel = acceptLabel;
    if (!filter.isEmpty())
        request.filters = filter.split(QStringLiteral(";;"));
    return choose(parent, request).value_or(QStringList());
}

std::optional<QString> FileChooser::saveFile(QWidget *parent, const QString &title,
                                             const QString &proposedPath, const QString &filter,
                                             const QString &suffix)
{
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.title = title;
    const QFileInfo proposed(proposedPath);
    request.folder = proposed.absolutePath();
    request.proposedName = proposed.fileName();
    if (!filter.isEmpty())
        request.filters = filter.split(QStringLiteral(";;"));
    return chooseOne(parent, request, {}, suffix);
}

std::optional<QString> FileChooser::folder(QWidget *parent, const QString &title,
                                           const QString &start, const QString &acceptLabel,
                                           const QString &message)
{
    FileRequest request;
    request.kind = FileRequest::Kind::Folder;
    request.title = title;
    request.folder = start;
    request.acceptLabel = acceptLabel;
    return chooseOne(parent, request, message, {});
}

void FileChooser::setPortalAsked(bool asked)
{
    portalAsked = asked;
}
