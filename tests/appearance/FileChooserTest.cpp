#include "appearance/FileChooser.h"

#include "support/Waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusMetaType>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A home with a few folders, the dialog opening in it.
struct Folders
{
    Folders()
    {
        for (const char *name : {"Documenti", "Sync", "Sync/Note", "Zeta"})
            QDir(dir.path()).mkpath(QLatin1String(name));
    }
    QString path(const char *name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

// Shows Qt's dialog for a folder, has the user type into its field and press
// Return, and tells what it chose.
std::optional<QString> folderTyped(const Folders &folders, const QString &typed,
                                   const char *selectedFirst = nullptr)
{
    FileRequest request;
    request.kind = FileRequest::Kind::Folder;
    request.title = QStringLiteral("Scegli la cartella sincronizzata");
    request.folder = folders.dir.path();
    PlainFileDialog dialog(nullptr, request, {}, {});
    dialog.show();
    if (!QTest::qWaitForWindowActive(&dialog))
        return QStringLiteral("<not shown>");
    if (selectedFirst)
        dialog.selectFile(folders.path(selectedFirst));
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!field)
        return QStringLiteral("<no field>");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    if (!QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, 3000))
        return QStringLiteral("<still open>");
    if (dialog.result() != QDialog::Accepted || dialog.chosen().size() != 1)
        return std::nullopt;
    return dialog.chosen().first();
}

} // namespace

// A folder typed into Qt's dialog, by its name in the folder shown, by its
// whole path or from the home folder, is the one chosen, whatever the list
// had selected; Return on an empty field chooses the folder shown.
TEST(FileChooser, QtsDialogChoosesTheFolderTyped)
{
    Folders folders;
    EXPECT_EQ(folderTyped(folders, QStringLiteral("Sync")), folders.path("Sync"));
    EXPECT_EQ(folderTyped(folders, folders.path("Sync")), folders.path("Sync"));
    EXPECT_EQ(folderTyped(folders, folders.path("Sync") + u'/'), folders.path("Sync"));
    EXPECT_EQ(folderTyped(folders, QStringLiteral("Sync/Note"), "Zeta"), folders.path("Sync/Note"));
    EXPECT_EQ(folderTyped(folders, QStringLiteral("Sync"), "Documenti"), folders.path("Sync"));
}

// Qt's dialog wears the program's icons on its tool buttons, and words alone
// on its answers.
TEST(FileChooser, QtsDialogWearsTheProgramsLooks)
{
    Folders folders;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.folder = folders.dir.path();
    request.proposedName = QStringLiteral("copia.json");
    request.filters = {QStringLiteral("JSON (*.json)")};
    PlainFileDialog dialog(nullptr, request, {}, QStringLiteral("json"));
    for (const char *name : {"backButton", "forwardButton", "toParentButton", "newFolderButton"}) {
        auto *button = dialog.findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
    }
    auto *answers = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(answers, nullptr);
    ASSERT_FALSE(answers->buttons().isEmpty());
    for (QAbstractButton *button : answers->buttons())
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    EXPECT_GE(dialog.width(), 800);
}

// The call made to the desktop's portal for each kind of request: the method,
// the window it belongs to, the title and the options as the portal reads
// them, the folder as a path of bytes ending in a nul, the filters as
// a(sa(us)).
TEST(FileChooser, ThePortalIsAskedForWhatTheRequestSays)
{
    FileRequest save;
    save.kind = FileRequest::Kind::Save;
    save.title = QStringLiteral("Backup completo");
    save.folder = QStringLiteral("/home/anna/Documenti");
    save.proposedName = QStringLiteral("plumora.json");
    save.filters = {QStringLiteral("JSON (*.json)"), QStringLiteral("Tutti (*)")};
    QDBusMessage call =
            PortalFileChooser::call(save, QStringLiteral("x11:3a"), QStringLiteral("t1"));
    EXPECT_EQ(call.member(), QStringLiteral("SaveFile"));
    EXPECT_EQ(call.interface(), QStringLiteral("org.freedesktop.portal.FileChooser"));
    ASSERT_EQ(call.arguments().size(), 3);
    EXPECT_EQ(call.arguments().at(0).toString(), QStringLiteral("x11:3a"));
    EXPECT_EQ(call.arguments().at(1).toString(), QStringLiteral("Backup completo"));
    QVariantMap options = call.arguments().at(2).toMap();
    EXPECT_EQ(options.value(QStringLiteral("handle_token")).toString(), QStringLiteral("t1"));
    EXPECT_EQ(options.value(QStringLiteral("current_name")).toString(),
              QStringLiteral("plumora.json"));
    EXPECT_EQ(options.value(QStringLiteral("current_folder")).toByteArray(),
              QByteArray("/home/anna/Documenti", 21));
    EXPECT_FALSE(options.contains(QStringLiteral("directory")));
    const QVariant filters = options.value(QStringLiteral("filters"));
    EXPECT_EQ(QDBusMetaType::typeToSignature(filters.metaType()), QByteArray("a(sa(us))"));
    EXPECT_EQ(QDBusMetaType::typeToSignature(
                      options.value(QStringLiteral("current_filter")).metaType()),
              QByteArray("(sa(us))"));

    FileRequest folder;
    folder.kind = FileRequest::Kind::Folder;
    folder.acceptLabel = QStringLiteral("Esporta qui");
    call = PortalFileChooser::call(folder, QString(), QStringLiteral("t2"));
    EXPECT_EQ(call.member(), QStringLiteral("OpenFile"));
    options = call.arguments().at(2).toMap();
    EXPECT_TRUE(options.value(QStringLiteral("directory")).toBool());
    EXPECT_EQ(options.value(QStringLiteral("accept_label")).toString(),
              QStringLiteral("Esporta qui"));
    EXPECT_FALSE(options.contains(QStringLiteral("filters")));

    FileRequest open;
    open.multiple = true;
    open.filters = {QStringLiteral("PDF (*.pdf *.PDF)")};
    call = PortalFileChooser::call(open, QString(), QStringLiteral("t3"));
    options = call.arguments().at(2).toMap();
    EXPECT_TRUE(options.value(QStringLiteral("multiple")).toBool());
    EXPECT_FALSE(options.value(QStringLiteral("directory")).toBool());
}

// What the portal's answer chose: local paths, nothing when cancelled.
TEST(FileChooser, ThePortalsAnswerGivesTheLocalPaths)
{
    const QVariantMap two{
            {QStringLiteral("uris"), QStringList{QStringLiteral("file:///home/anna/a%20b.pdf"),
                                                 QStringLiteral("file:///home/anna/c.pdf")}}};
    EXPECT_EQ(PortalFileChooser::chosenPaths(0, two),
              (QStringList{QStringLiteral("/home/anna/a b.pdf"),
                           QStringLiteral("/home/anna/c.pdf")}));
    EXPECT_EQ(PortalFileChooser::chosenPaths(1, two), std::nullopt); // cancelled
    EXPECT_EQ(PortalFileChooser::chosenPaths(2, two), std::nullopt); // failed
    EXPECT_EQ(PortalFileChooser::chosenPaths(0, {}), std::nullopt);
    const QVariantMap remote{
            {QStringLiteral("uris"), QStringList{QStringLiteral("sftp://host/a.pdf")}}};
    EXPECT_EQ(PortalFileChooser::chosenPaths(0, remote), std::nullopt);
}
