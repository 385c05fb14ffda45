#include "pdf/PDFReaderDocument.h"

#include "pdf/PDFAnnotationFile.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFPageRenderer.h"
#include "pdf/PDFPageText.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

PDFReaderDocument::PDFReaderDocument(PDFLibrary &library, const QUuid &id, Clock &clock,
                                     QObject *parent)
    : QObject(parent)
    , m_library(&library)
    , m_id(id)
    , m_path(library.url(id))
    , m_text(std::make_unique<PDFPageText>(m_path))
    , m_renderer(std::make_unique<PDFPageRenderer>(m_path))
    , m_writer([](const QString &target, const QByteArray &bytes,
                  const FileAccess::ReplaceGuard &guard, QString *error) {
        return PDFAnnotationFile::replace(target, bytes, guard, error);
    })
    , m_writeTimer(clock.createTimer(this))
    , m_retryTimer(clock.createTimer(this))
{
    m_io.setMaxThreadCount(1); // reads and writes of one file, one after the other
    m_writeTimer->setSingleShot(true);
    m_retryTimer->setSingleShot(true);
    connect(m_writeTimer, &ClockTimer::timeout, this, &PDFReaderDocument::writeNow);
    connect(m_retryTimer, &ClockTimer::timeout, this, &PDFReaderDocument::writeNow);
    followRenderer();
    holdOpen();
    startLoading();
}

void PDFReaderDocument::followRenderer()
{
    // A page too heavy to draw is too heavy to read: its text is not asked.
    connect(m_renderer.get(), &PDFPageRenderer::tooHeavy, this,
            [this](int page) { m_text->setTooHeavy(page); });
}

void PDFReaderDocument::holdOpen()
{
    m_heldOpen.close();
    m_heldOpen.setFileName(m_path);
    (void)m_heldOpen.open(QIODevice::ReadOnly);
}

PDFReaderDocument::~PDFReaderDocument()
{
    m_io.clear();
    m_io.waitForDone();
}

QString PDFReaderDocument::title() const
{
    if (m_library) {
        if (const std::optional<PDFItem> item = m_library->item(m_id))
            return item->title;
    }
    return QFileInfo(m_path).completeBaseName();
}

bool PDFReaderDocument::opens() const
{
    return m_text->isOpen();
}

QString PDFReaderDocument::openProblem() const
{
    if (opens())
        return {};
    return tr("Questo PDF non si può aprire: %1.").arg(m_text->openProblem());
}

bool PDFReaderDocument::needsPassword() const
{
    return m_text->isLocked();
}

bool PDFReaderDocument::unlock(const QString &password)
{
    if (!needsPassword())
        return opens();
    auto text = std::make_unique<PDFPageText>(m_path, password);
    if (!text->isOpen())
        return false;
    m_text = std::move(text);
    m_renderer = std::make_unique<PDFPageRenderer>(m_path, password);
    followRenderer();
    m_unlockedWithPassword = true;
    Q_EMIT unlocked();
    return true;
}

QString PDFReaderDocument::annotationProblem() const
{
    if (m_unlockedWithPassword)
        return tr("Questo PDF è protetto da una password: si può leggere, ma le annotazioni non "
                  "si possono salvare e restano disattivate.");
    return m_refusal;
}

bool PDFReaderDocument::canAnnotate() const
{
    return m_loaded && m_refusal.isEmpty() && !m_unlockedWithPassword;
}

void PDFReaderDocument::refuseAnnotations(const QString &why)
{
    if (why == m_refusal)
        return;
    m_refusal = why;
    Q_EMIT annotationProblemChanged();
    Q_EMIT saveStateChanged();
}

int PDFReaderDocument::pageCount() const
{
    return m_text->pageCount();
}

// ----- Loading -----

void PDFReaderDocument::startLoading()
{
    if (!opens() || m_unlockedWithPassword)
        return;
    const QString path = m_path;
    m_fileStamp = FileStamp::of(path);
    m_io.start([this, path] {
        QString error;
        const std::optional<PDFFileAnnotations> file =
                PDFAnnotationFile::readWithRules(path, &error);
        QMetaObject::invokeMethod(
                this, [this, file, error] { takeLoaded(file, error); }, Qt::QueuedConnection);
    });
}

void PDFReaderDocument::waitUntilLoaded()
{
    m_io.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PDFReaderDocument::takeLoaded(const std::optional<PDFFileAnnotations> &file,
                                   const QString &error)
{
    if (!file || file->pages.size() != pageCount()) {
        const QString why = error.isEmpty() ? tr("le sue pagine non si leggono per intero") : error;
        qWarning().noquote() << QStringLiteral("Plumora: le annotazioni di %1 non si leggono: %2")
                                        .arg(m_path, why);
        // Read again after a write: what was read before still stands.
        if (!m_loaded)
            refuseAnnotations(tr("Questo PDF si può leggere, ma non annotare (%1): gli "
                                 "strumenti di annotazione restano disattivati.")
                                      .arg(why));
        return;
    }
    if (m_loaded && m_model.isDirty()) {
        // Read again after another program wrote the file, but changed here
        // meanwhile: the next write keeps that program's annotations instead.
        m_rebaseNext = true;
        return;
    }
    m_model.reset(file->pages);
    m_loaded = true;
    const PDFWriteRules &rules = file->rules;
    if (rules.annotationsForbidden)
        refuseAnnotations(tr("Questo PDF non permette di aggiungere annotazioni: si può leggere, "
                             "ma gli strumenti di annotazione restano disattivati."));
    else if (rules.refusesWrites())
        refuseAnnotations(tr("Questo PDF ha una firma digitale che un'annotazione renderebbe non "
                             "più valida: il file resta com'è e gli strumenti di annotazione "
                             "restano disattivati."));
    else
        refuseAnnotations({});
    // The list shows what the file holds, also when another program or an
    // older count of the library said otherwise.
    if (m_library)
        m_library->setStats(m_id, m_model.pageCount(), m_model.annotationCount());
    Q_EMIT loaded();
    for (int page = 0; page < m_model.pageCount(); ++page) {
        if (!m_model.annotations(page).isEmpty())
            Q_EMIT pageChanged(page);
    }
}

// ----- Changes -----

void PDFReaderDocument::changed(int page)
{
    Q_EMIT pageChanged(page);
    scheduleWrite();
}

QString PDFReaderDocument::ownName(const QString &name)
{
    return name.startsWith(PDFAnnotation::namePrefix())
                   ? name
                   : PDFAnnotation::namePrefix()
                             + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

quint64 PDFReaderDocument::add(int page, const PDFAnnotation &annotation)
{
    if (!canAnnotate())
        return 0;
    PDFAnnotation made = annotation;
    made.name = ownName(made.name);
    const quint64 uid = m_model.add(page, made);
    if (uid)
        changed(page);
    return uid;
}

bool PDFReaderDocument::remove(int page, quint64 uid)
{
    const PDFAnnotation *found = canAnnotate() ? m_model.find(page, uid) : nullptr;
    if (!found)
        return false;
    const PDFAnnotation removed = *found;
    m_model.remove(page, uid);
    if (removed.kind == PDFAnnotationKind::FreeText && !removed.textBox)
        hideInPictures(page, removed, true);
    changed(page);
    return true;
}

bool PDFReaderDocument::update(int page, const PDFAnnotation &annotation)
{
    // What the program writes carries its name; another program's
    // annotation the user changed becomes the program's.
    if (!canAnnotate())
        return false;
    PDFAnnotation changedOne = annotation;
    changedOne.name = ownName(changedOne.name);
    if (!m_model.update(page, changedOne))
        return false;
    changed(page);
    return true;
}

bool PDFReaderDocument::moveToPage(quint64 uid, int from, int to, const QRectF &rect)
{
    if (!canAnnotate() || !m_model.moveToPage(uid, from, to, rect))
        return false;
    Q_EMIT pageChanged(from);
    changed(to);
    return true;
}

void PDFReaderDocument::setEditing(int page, quint64 uid, bool editing)
{
    const PDFAnnotation *found = m_model.find(page, uid);
    if (!found || found->editing == editing)
        return;
    m_model.setEditing(page, uid, editing);
    Q_EMIT pageChanged(page);
}

void PDFReaderDocument::setTextBox(int page, quint64 uid, bool textBox)
{
    const PDFAnnotation *found = canAnnotate() ? m_model.find(page, uid) : nullptr;
    if (!found || found->textBox == textBox)
        return;
    m_model.setTextBox(page, uid, textBox);
    const PDFAnnotation *now = m_model.find(page, uid);
    if (now && now->textBox == textBox) {
        hideInPictures(page, *now, textBox);
        Q_EMIT pageChanged(page);
    }
}

void PDFReaderDocument::hideInPictures(int page, const PDFAnnotation &annotation, bool hidden)
{
    // Only text that the file holds and the renderer draws: the program's
    // own boxes are never in the pictures.
    if (!annotation.fileIndex || annotation.name.startsWith(PDFAnnotation::namePrefix())
        || !m_model.hasPage(page))
        return;
    const PDFPageGeometry &geometry = m_model.geometry(page);
    const QSizeF size = geometry.displaySize();
    if (size.isEmpty())
        return;
    const QRectF shown = geometry.displayRect(annotation.rect);
    const QRectF normalized(shown.left() / size.width(), shown.top() / size.height(),
                            shown.width() / size.width(), shown.height() / size.height());
    m_renderer->setHidden(page, normalized, annotation.contents, hidden);
}

// ----- Writing -----

bool PDFReaderDocument::hasUnsavedChanges() const
{
    return m_model.isDirty();
}

void PDFReaderDocument::scheduleWrite()
{
    m_writeTimer->start(writeDelayMs);
    Q_EMIT saveStateChanged();
}

void PDFReaderDocument::writeNow()
{
    m_writeTimer->stop();
    m_retryTimer->stop();
    if (m_writing) {
        m_writeAgain = true;
        return;
    }
    Q_EMIT aboutToWrite();
    m_writeTimer->stop();
    if (m_model.isDirty())
        startWrite();
}

PDFWritePlan PDFReaderDocument::preparedPlan() const
{
    PDFWritePlan plan = m_model.plan();
    plan.rebase = m_rebaseNext || FileStamp::of(m_path) != m_fileStamp;
    // Fonts are measured here, on the interface thread.
    for (PDFWritePlan::Page &page : plan.pages) {
        for (PDFWritePlan::Entry &entry : page.entries) {
            if (plan.rebase && !entry.data) {
                if (const PDFAnnotation *kept = m_model.find(page.index, entry.uid))
                    entry.data = *kept;
            }
            if (entry.data)
                entry.appearance = PDFAppearance::make(*entry.data);
        }
    }
    return plan;
}

void PDFReaderDocument::startWrite()
{
    const PDFWritePlan plan = preparedPlan();
    const QString path = m_path;
    const FileWriter writer = m_writer;
    m_writing = true;
    m_writeAgain = false;
    Q_EMIT saveStateChanged();
    m_io.start([this, plan, path, writer] {
        const WriteResult result = writeFile(path, plan, writer);
        QMetaObject::invokeMethod(
                this, [this, plan, result] { finishWrite(plan, result, true); },
                Qt::QueuedConnection);
    });
}

PDFReaderDocument::WriteResult PDFReaderDocument::writeFile(const QString &path,
                                                            const PDFWritePlan &plan,
                                                            const FileWriter &writer)
{
    WriteResult result;
    const std::optional<FileStamp> read = FileStamp::of(path);
    const std::optional<QByteArray> bytes = PDFAnnotationFile::apply(path, plan, &result.error);
    if (!bytes)
        return result;
    FileAccess::ReplaceGuard guard;
    guard.mayReplace = [&path, &read, &result] {
        result.fileChanged = FileStamp::of(path) != read;
        return !result.fileChanged;
    };
    result.ok = writer(path, *bytes, guard, &result.error);
    if (result.ok)
        result.stamp = FileStamp::of(path);
    return result;
}

bool PDFReaderDocument::saveCopy(const QString &target, QString *error) const
{
    // A file deleted while open is still read through the handle held on it.
    const QString source = QFileInfo::exists(m_path) || !m_heldOpen.isOpen()
                                   ? m_path
                                   : QStringLiteral("/proc/self/fd/%1").arg(m_heldOpen.handle());
    const std::optional<QByteArray> bytes = PDFAnnotationFile::apply(source, preparedPlan(), error);
    return bytes && FileAccess::writeAtomically(target, *bytes, error);
}

bool PDFReaderDocument::flush()
{
    m_writeTimer->stop();
    m_retryTimer->stop();
    if (m_writing) {
        m_io.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    Q_EMIT aboutToWrite();
    m_retryTimer->stop();
    m_writeTimer->stop();
    if (!m_model.isDirty())
        return true;
    WriteResult result;
    // A file replaced while the new one was made is taken in by the next
    // try, a few at most.
    for (int attempt = 1;; ++attempt) {
        const PDFWritePlan plan = preparedPlan();
        result = writeFile(m_path, plan, m_writer);
        if (result.fileChanged && attempt < changedFileAttempts) {
            m_rebaseNext = true;
            continue;
        }
        m_writing = true;
        // A failure keeps the changes and its retry stays scheduled.
        finishWrite(plan, result, false);
        break;
    }
    return result.ok && !m_model.isDirty();
}

void PDFReaderDocument::takeInFileChange()
{
    if (!m_loaded || m_unlockedWithPassword || !m_refusal.isEmpty())
        return;
    const std::optional<FileStamp> now = FileStamp::of(m_path);
    if (!now || now == m_fileStamp || m_writing)
        return;
    holdOpen();
    if (m_model.isDirty())
        m_rebaseNext = true; // the next write keeps what came
    else
        startLoading();
}

void PDFReaderDocument::finishWrite(const PDFWritePlan &plan, const WriteResult &result,
                                    bool tryAgainAtOnce)
{
    m_writing = false;
    if (result.fileChanged && tryAgainAtOnce && ++m_changedFileWrites < changedFileAttempts) {
        // Another computer's version came while this one was made: the next
        // write keeps what it added.
        m_rebaseNext = true;
        if (m_model.isDirty()) {
            Q_EMIT aboutToWrite();
            startWrite();
        }
        Q_EMIT saveStateChanged();
        return;
    }
    const bool ok = result.ok;
    const QString error = result.fileChanged
                                  ? tr("il file continua a essere sostituito da un altro programma")
                                  : result.error;
    m_changedFileWrites = 0;
    if (ok) {
        m_model.written(plan);
        m_writeError.clear();
        m_fileStamp = result.stamp;
        holdOpen();
        if (plan.rebase) {
            // What the other program added is read in, to show and to keep
            // from here on; while changes wait, writes go on keeping it.
            m_rebaseNext = m_model.isDirty();
            if (!m_rebaseNext)
                startLoading();
        }
        if (m_library)
            m_library->setStats(m_id, plan.pageCount, plan.annotationCount);
        if (m_model.isDirty()) {
            if (m_writeAgain) {
                Q_EMIT aboutToWrite();
                startWrite();
            } else {
                m_writeTimer->start(writeDelayMs);
            }
        }
    } else {
        m_writeError = error.isEmpty() ? tr("errore sconosciuto") : error;
        qWarning().noquote() << QStringLiteral(
                                        "Plumora: le annotazioni di %1 non sono state salvate: %2")
                                        .arg(m_path, m_writeError);
        m_retryTimer->start(retryDelayMs);
    }
    m_writeAgain = false;
    Q_EMIT saveStateChanged();
}
