#include "pdf/engine/QpdfAnnotations.h"

#include "pdf/engine/QpdfHeaders.h"
#include "pdf/engine/QpdfRules.h"
#include "pdf/engine/QpdfUpdate.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

using Handle = QPDFObjectHandle;

namespace QpdfAnnotations {

namespace {

// What went wrong in qpdf: its own failures by kind in Italian, a system
// error by its code, and anything else in the library's words.
PDFEngineFailure failureOf(const std::exception_ptr &thrown)
{
    PDFEngineFailure failure;
    try {
        std::rethrow_exception(thrown);
    } catch (const QPDFSystemError &error) {
        failure.systemError = error.getErrno();
    } catch (const QPDFExc &error) {
        switch (error.getErrorCode()) {
        case qpdf_e_password:
            failure.text = QCoreApplication::translate("PDFAnnotationFile",
                                                       "il PDF è protetto da una password");
            break;
        case qpdf_e_damaged_pdf:
        case qpdf_e_pages:
        case qpdf_e_object:
            failure.text = QCoreApplication::translate("PDFAnnotationFile", "il PDF è danneggiato");
            break;
        case qpdf_e_unsupported:
            failure.text = QCoreApplication::translate("PDFAnnotationFile",
                                                       "il PDF usa una funzione non supportata");
            break;
        default:
            failure.text = QString::fromStdString(error.getMessageDetail());
        }
    } catch (const std::exception &error) {
        failure.text = QString::fromStdString(error.what());
    } catch (...) {
        failure.text = QCoreApplication::translate("PDFAnnotationFile", "errore sconosciuto");
    }
    return failure;
}

void fail(PDFEngineFailure *failure, const std::exception_ptr &thrown)
{
    if (failure)
        *failure = failureOf(thrown);
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString text(Handle object)
{
    return object.isString() ? QString::fromStdString(object.getUTF8Value()) : QString();
}

// qpdf reads a real through the C library, in the program's locale, where
// "0.45" reads as 0 under an Italian desktop: the number's own text is read
// here, always with a point before the decimals, as PDF writes it.
std::optional<double> numberOf(Handle object)
{
    if (object.isInteger())
        return double(object.getIntValue());
    if (!object.isReal())
        return std::nullopt;
    bool ok = false;
    const double value = QByteArray::fromStdString(object.getRealValue()).toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

QList<double> numbers(Handle array)
{
    QList<double> values;
    if (!array.isArray())
        return values;
    for (Handle item : array.getArrayAsVector()) {
        if (const std::optional<double> value = numberOf(item))
            values.append(*value);
    }
    return values;
}

QRectF rectOf(Handle object)
{
    if (!object.isArray() || object.getArrayNItems() != 4)
        return {};
    const QList<double> r = numbers(object);
    if (r.size() != 4)
        return {};
    return QRectF(QPointF(r[0], r[1]), QPointF(r[2], r[3])).normalized();
}

quint32 rgbOf(double r, double g, double b)
{
    auto channel = [](double v) {
        return quint32(qBound(0.0, v, 1.0) * 255.0 + 0.5);
    };
    return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// A colour array of one (grey), three (RGB) or four (CMYK) components.
std::optional<quint32> colorOf(const QList<double> &c)
{
    switch (c.size()) {
    case 1:
        return rgbOf(c[0], c[0], c[0]);
    case 3:
        return rgbOf(c[0], c[1], c[2]);
    case 4:
        return rgbOf((1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]), (1 - c[2]) * (1 - c[3]));
    default:
        return std::nullopt;
    }
}

// Font and colour from a default appearance such as "/Helv 12 Tf 0 0 1 rg".
void readDefaultAppearance(const QString &da, Handle formFonts, PDFTextStyle &style)
{
    const QStringList tokens =
            da.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    auto numberAt = [&](qsizetype i) {
        return i >= 0 && i < tokens.size() ? tokens[i].toDouble() : 0.0;
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &op = tokens[i];
        if (op == QLatin1String("Tf") && i >= 2 && tokens[i - 2].startsWith(QLatin1Char('/'))) {
            const QString resource = tokens[i - 2].mid(1);
            if (const double size = numberAt(i - 1); size > 0)
                style.size = size;
            static const QHash<QString, QString> abbreviations{
                    {QStringLiteral("Helv"), QStringLiteral("Helvetica")},
                    {QStringLiteral("HeBo"), QStringLiteral("Helvetica-Bold")},
                    {QStringLiteral("TiRo"), QStringLiteral("Times-Roman")},
                    {QStringLiteral("TiBo"), QStringLiteral("Times-Bold")},
                    {QStringLiteral("Cour"), QStringLiteral("Courier")},
                    {QStringLiteral("CoBo"), QStringLiteral("Courier-Bold")},
            };
            QString font = abbreviations.value(resource, resource);
            if (!PDFTextFonts::isStandard(font) && formFonts.isDictionary()) {
                Handle entry = formFonts.getKey("/" + utf8(resource));
                if (entry.isDictionary() && entry.getKey("/BaseFont").isName())
                    font = QString::fromStdString(entry.getKey("/BaseFont").getName()).mid(1);
            }
            style.font = PDFTextFonts::standardOr(font);
        } else if (op == QLatin1String("rg") && i >= 3) {
            style.color = rgbOf(numberAt(i - 3), numberAt(i - 2), numberAt(i - 1));
        } else if (op == QLatin1String("g") && i >= 1) {
            style.color = rgbOf(numberAt(i - 1), numberAt(i - 1), numberAt(i - 1));
        } else if (op == QLatin1String("k") && i >= 4) {
            if (const auto color = colorOf(
                        {numberAt(i - 4), numberAt(i - 3), numberAt(i - 2), numberAt(i - 1)}))
                style.color = *color;
        }
    }
}

PDFAnnotationKind kindOf(const std::string &subtype)
{
    if (subtype == "/Highlight")
        return PDFAnnotationKind::Highlight;
    if (subtype == "/Underline")
        return PDFAnnotationKind::Underline;
    if (subtype == "/StrikeOut")
        return PDFAnnotationKind::StrikeOut;
    if (subtype == "/Squiggly")
        return PDFAnnotationKind::Squiggly;
    if (subtype == "/Ink")
        return PDFAnnotationKind::Ink;
    if (subtype == "/FreeText")
        return PDFAnnotationKind::FreeText;
    return PDFAnnotationKind::Other;
}

// The markup kinds a reader puts on a page besides the ones of kindOf().
bool isOtherMark(const std::string &subtype)
{
    static const std::set<std::string> marks{"/Text",           "/Line",     "/Square", "/Circle",
                                             "/Polygon",        "/PolyLine", "/Stamp",  "/Caret",
                                             "/FileAttachment", "/Sound",    "/Redact"};
    return marks.contains(subtype);
}

PDFAnnotation readAnnotation(Handle object, Handle formFonts)
{
    PDFAnnotation annotation;
    if (!object.isDictionary())
        return annotation;
    Handle subtype = object.getKey("/Subtype");
    annotation.kind = subtype.isName() ? kindOf(subtype.getName()) : PDFAnnotationKind::Other;
    annotation.otherMark = subtype.isName() && isOtherMark(subtype.getName());
    annotation.rect = rectOf(object.getKey("/Rect"));
    annotation.name = text(object.getKey("/NM"));
    annotation.contents = text(object.getKey("/Contents"));
    if (Handle flags = object.getKey("/F"); flags.isInteger())
        annotation.hidden = (flags.getIntValue() & (2 | 32)) != 0; // Hidden, NoView
    if (const auto color = colorOf(numbers(object.getKey("/C")))) {
        annotation.color = *color;
        annotation.hasColor = true;
    }
    annotation.opacity = qBound(0.0, numberOf(object.getKey("/CA")).value_or(1.0), 1.0);
    Handle border = object.getKey("/BS");
    if (const std::optional<double> width =
                border.isDictionary() ? numberOf(border.getKey("/W")) : std::nullopt)
        annotation.width = *width;
    else if (const QList<double> legacy = numbers(object.getKey("/Border")); legacy.size() >= 3)
        annotation.width = legacy[2];

    switch (annotation.kind) {
    case PDFAnnotationKind::Highlight:
    case PDFAnnotationKind::Underline:
    case PDFAnnotationKind::StrikeOut:
    case PDFAnnotationKind::Squiggly: {
        const QList<double> q = numbers(object.getKey("/QuadPoints"));
        for (qsizetype i = 0; i + 8 <= q.size(); i += 8)
            annotation.quads.append(
                    QPolygonF({QPointF(q[i], q[i + 1]), QPointF(q[i + 2], q[i + 3]),
                               QPointF(q[i + 4], q[i + 5]), QPointF(q[i + 6], q[i + 7])}));
        break;
    }
    case PDFAnnotationKind::Ink: {
        Handle list = object.getKey("/InkList");
        if (list.isArray()) {
            for (Handle stroke : list.getArrayAsVector()) {
                const QList<double> p = numbers(stroke);
                QPolygonF path;
                for (qsizetype i = 0; i + 2 <= p.size(); i += 2)
                    path.append(QPointF(p[i], p[i + 1]));
                if (!path.isEmpty())
                    annotation.inkPaths.append(path);
            }
        }
        break;
    }
    case PDFAnnotationKind::FreeText: {
        PDFTextStyle &style = annotation.textStyle;
        readDefaultAppearance(text(object.getKey("/DA")), formFonts, style);
        if (Handle q = object.getKey("/Q"); q.isInteger())
            style.align = q.getIntValue() == 1   ? PDFTextAlign::Center
                          : q.getIntValue() == 2 ? PDFTextAlign::Right
                                                 : PDFTextAlign::Left;
        if (Handle entry = object.getKey(PDFStyleEntry::key); entry.isString())
            PDFStyleEntry::apply(text(entry), style);
        if (Handle turned = object.getKey("/Rotate"); turned.isInteger())
            annotation.rotation = PDFPageGeometry::normalizedRotation(turned.getIntValue());
        annotation.textBox = annotation.name.startsWith(PDFAnnotation::namePrefix());
        break;
    }
    default:
        break;
    }
    return annotation;
}

PDFPageGeometry geometryOf(QPDFPageObjectHelper page)
{
    PDFPageGeometry geometry;
    const QRectF media = rectOf(page.getMediaBox());
    const QRectF crop = rectOf(page.getCropBox());
    QRectF box = media.isValid() ? media : geometry.box;
    if (crop.isValid() && crop.intersects(box))
        box = crop.intersected(box);
    geometry.box = box;
    Handle rotate = page.getAttribute("/Rotate", false);
    geometry.rotation =
            PDFPageGeometry::normalizedRotation(rotate.isInteger() ? rotate.getIntValue() : 0);
    return geometry;
}

void open(QPDF &pdf, const QString &path)
{
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
}

// ----- Writing -----

Handle real(double value)
{
    return Handle::newReal(value, 4, true);
}

Handle realArray(std::initializer_list<double> values)
{
    std::vector<Handle> items;
    for (double value : values)
        items.push_back(real(value));
    return Handle::newArray(items);
}

Handle rectArray(const QRectF &rect)
{
    const QRectF r = rect.normalized();
    return realArray({r.left(), r.top(), r.right(), r.bottom()});
}

Handle colorArray(quint32 color)
{
    return realArray({((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                      (color & 0xFF) / 255.0});
}

Handle appearanceOf(QPDF &pdf, const PDFAppearanceStream &appearance)
{
    Handle stream = Handle::newStream(&pdf, appearance.content.toStdString());
    Handle dict = stream.getDict();
    dict.replaceKey("/Type", Handle::newName("/XObject"));
    dict.replaceKey("/Subtype", Handle::newName("/Form"));
    dict.replaceKey("/BBox", rectArray(appearance.bbox));
    if (!appearance.matrix.isIdentity()) {
        const QTransform &m = appearance.matrix;
        dict.replaceKey("/Matrix", realArray({m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()}));
    }
    Handle resources = Handle::newDictionary();
    if (!appearance.baseFont.isEmpty()) {
        Handle font = Handle::newDictionary();
        font.replaceKey("/Type", Handle::newName("/Font"));
        font.replaceKey("/Subtype", Handle::newName("/Type1"));
        font.replaceKey("/BaseFont", Handle::newName("/" + utf8(appearance.baseFont)));
        font.replaceKey("/Encoding", Handle::newName("/WinAnsiEncoding"));
        Handle fonts = Handle::newDictionary();
        fonts.replaceKey("/F1", font);
        resources.replaceKey("/Font", fonts);
    }
    if (appearance.opacity < 1 || appearance.multiply) {
        Handle state = Handle::newDictionary();
        state.replaceKey("/Type", Handle::newName("/ExtGState"));
        state.replaceKey("/CA", real(appearance.opacity));
        state.replaceKey("/ca", real(appearance.opacity));
        if (appearance.multiply)
            state.replaceKey("/BM", Handle::newName("/Multiply"));
        Handle states = Handle::newDictionary();
        states.replaceKey("/GS0", state);
        resources.replaceKey("/ExtGState", states);
    }
    dict.replaceKey("/Resources", resources);
    Handle dictionary = Handle::newDictionary();
    dictionary.replaceKey("/N", stream);
    return dictionary;
}

QString resourceNameOf(const QString &font)
{
    if (font == QLatin1String("Helvetica-Bold"))
        return QStringLiteral("HeBo");
    if (font == QLatin1String("Times-Roman"))
        return QStringLiteral("TiRo");
    if (font == QLatin1String("Courier"))
        return QStringLiteral("Cour");
    if (font == QLatin1String("Helvetica"))
        return QStringLiteral("Helv");
    return font;
}

Handle makeAnnotation(QPDF &pdf, const PDFAnnotation &annotation,
                      const PDFAppearanceStream &appearance, Handle page)
{
    Handle made = Handle::newDictionary();
    made.replaceKey("/Type", Handle::newName("/Annot"));
    made.replaceKey("/Rect", rectArray(annotation.rect));
    made.replaceKey("/F", Handle::newInteger(annotation.hidden ? 4 | 2 : 4)); // Print
    made.replaceKey("/P", page);
    const QString name = annotation.name.startsWith(PDFAnnotation::namePrefix())
                                 ? annotation.name
                                 : PDFAnnotation::namePrefix()
                                           + QUuid::createUuid().toString(QUuid::WithoutBraces);
    made.replaceKey("/NM", Handle::newUnicodeString(utf8(name)));
    if (!annotation.contents.isEmpty())
        made.replaceKey("/Contents", Handle::newUnicodeString(utf8(annotation.contents)));

    switch (annotation.kind) {
    case PDFAnnotationKind::Highlight: {
        made.replaceKey("/Subtype", Handle::newName("/Highlight"));
        std::vector<Handle> quads;
        for (const QPolygonF &quad : annotation.quads) {
            for (const QPointF &corner : quad) {
                quads.push_back(real(corner.x()));
                quads.push_back(real(corner.y()));
            }
        }
        made.replaceKey("/QuadPoints", Handle::newArray(quads));
        made.replaceKey("/C", colorArray(annotation.color));
        made.replaceKey("/CA", real(annotation.opacity));
        break;
    }
    case PDFAnnotationKind::Ink: {
        made.replaceKey("/Subtype", Handle::newName("/Ink"));
        std::vector<Handle> paths;
        for (const QPolygonF &path : annotation.inkPaths) {
            std::vector<Handle> coordinates;
            for (const QPointF &p : path) {
                coordinates.push_back(real(p.x()));
                coordinates.push_back(real(p.y()));
            }
            paths.push_back(Handle::newArray(coordinates));
        }
        made.replaceKey("/InkList", Handle::newArray(paths));
        made.replaceKey("/C", colorArray(annotation.color));
        if (annotation.opacity < 1)
            made.replaceKey("/CA", real(annotation.opacity));
        Handle border = Handle::newDictionary();
        border.replaceKey("/W", real(annotation.width));
        border.replaceKey("/S", Handle::newName("/S"));
        made.replaceKey("/BS", border);
        break;
    }
    case PDFAnnotationKind::FreeText: {
        made.replaceKey("/Subtype", Handle::newName("/FreeText"));
        const PDFTextStyle &style = annotation.textStyle;
        const quint32 c = style.color;
        const QByteArray da = "/" + resourceNameOf(PDFTextFonts::standardOr(style.font)).toLatin1()
                              + ' ' + PDFAppearance::number(style.size) + " Tf "
                              + PDFAppearance::number(((c >> 16) & 0xFF) / 255.0) + ' '
                              + PDFAppearance::number(((c >> 8) & 0xFF) / 255.0) + ' '
                              + PDFAppearance::number((c & 0xFF) / 255.0) + " rg";
        made.replaceKey("/DA", Handle::newString(da.toStdString()));
        made.replaceKey("/Q", Handle::newInteger(PDFToolbarAlign::fromAlign(style.align)));
        Handle border = Handle::newDictionary();
        border.replaceKey("/W", Handle::newInteger(0));
        made.replaceKey("/BS", border);
        made.replaceKey("/Border", Handle::parse("[0 0 0]"));
        made.replaceKey(PDFStyleEntry::key,
                        Handle::newUnicodeString(utf8(PDFStyleEntry::encode(style))));
        if (annotation.rotation != 0)
            made.replaceKey("/Rotate", Handle::newInteger(annotation.rotation));
        break;
    }
    default:
        throw std::runtime_error("annotation kind the program does not write");
    }
    if (!appearance.content.isEmpty() || annotation.kind == PDFAnnotationKind::FreeText)
        made.replaceKey("/AP", appearanceOf(pdf, appearance));
    return made;
}

} // namespace

std::optional<PDFFileAnnotations> read(const QString &path, PDFEngineFailure *failure)
{
    try {
        QPDF pdf;
        open(pdf, path);
        Handle form = pdf.getRoot().getKey("/AcroForm");
        Handle formFonts = form.isDictionary() && form.getKey("/DR").isDictionary()
                                   ? form.getKey("/DR").getKey("/Font")
                                   : Handle::newNull();
        QList<PDFPageAnnotations> pages;
        for (Handle object : pdf.getAllPages()) {
            PDFPageAnnotations page;
            page.geometry = geometryOf(QPDFPageObjectHelper(object));
            Handle annotations = object.getKey("/Annots");
            if (annotations.isArray()) {
                for (Handle item : annotations.getArrayAsVector())
                    page.annotations.append(readAnnotation(item, formFonts));
            }
            pages.append(page);
        }
        QFile file(path);
        PDFWriteRules rules;
        if (file.open(QIODevice::ReadOnly))
            rules = QpdfRules::of(pdf, file);
        else
            rules.appendable = false;
        return PDFFileAnnotations{pages, rules};
    } catch (const QPDFExc &error) {
        fail(failure, std::current_exception());
        // Read only once the document opened without one: the password
        // keeps a part of it, such as its attachments.
        if (failure && error.getErrorCode() == qpdf_e_password)
            failure->text = QCoreApplication::translate(
                    "PDFAnnotationFile",
                    "una sua parte, come un allegato, è protetta da una password");
        return std::nullopt;
    } catch (...) {
        fail(failure, std::current_exception());
        return std::nullopt;
    }
}

namespace {

// The page's new list as the plan has it, kept annotations taken from their
// places in the file.
std::vector<Handle> plannedItems(QPDF &pdf, const PDFWritePlan::Page &planned,
                                 const std::vector<Handle> &old, Handle page)
{
    std::vector<Handle> items;
    for (const PDFWritePlan::Entry &entry : planned.entries) {
        if (entry.source) {
            if (*entry.source < 0 || size_t(*entry.source) >= old.size())
                throw std::runtime_error(
                        "le annotazioni del file sono cambiate da quando è stato letto");
            items.push_back(old[size_t(*entry.source)]);
        } else if (entry.data) {
            items.push_back(pdf.makeIndirectObject(
                    makeAnnotation(pdf, *entry.data, entry.appearance, page)));
        }
    }
    return items;
}

// The page's new list when the file changed since the plan was made: the
// entries first, one item each, so their places are those of the plan, then
// every annotation the file holds now that the entries do not stand for and
// that was not removed here (one of the names known).
std::vector<Handle> rebasedItems(QPDF &pdf, const PDFWritePlan &plan,
                                 const PDFWritePlan::Page &planned, std::vector<Handle> old,
                                 Handle page)
{
    std::vector<bool> used(old.size(), false);
    QSet<QString> named;
    std::vector<Handle> items;
    for (const PDFWritePlan::Entry &entry : planned.entries) {
        if (!entry.data)
            throw std::runtime_error("a un'annotazione da tenere mancano i suoi campi");
        const QString &name = entry.data->name;
        std::optional<size_t> found;
        if (entry.source && !name.isEmpty()) {
            for (size_t i = 0; i < old.size() && !found; ++i) {
                if (!used[i] && text(old[i].getKey("/NM")) == name)
                    found = i;
            }
        } else if (entry.source && *entry.source >= 0 && size_t(*entry.source) < old.size()
                   && !used[size_t(*entry.source)]
                   && text(old[size_t(*entry.source)].getKey("/NM")).isEmpty()) {
            found = size_t(*entry.source); // no name to go by: still at its place
        }
        if (found) {
            used[*found] = true;
            items.push_back(old[*found]);
        } else {
            items.push_back(pdf.makeIndirectObject(
                    makeAnnotation(pdf, *entry.data, entry.appearance, page)));
        }
        if (!name.isEmpty())
            named.insert(name);
    }
    for (size_t i = 0; i < old.size(); ++i) {
        const QString name = text(old[i].getKey("/NM"));
        if (used[i] || named.contains(name) || plan.knownNames.contains(name))
            continue;
        items.push_back(old[i]);
    }
    return items;
}

} // namespace

namespace {

// The whole file, read at once: the bytes an update is appended to are the
// bytes its objects were read from.
QByteArray contentsOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw QPDFSystemError(name.toStdString(), errno);
    QByteArray bytes;
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0)
        bytes.reserve(qsizetype(status.st_size));
    char chunk[1 << 16];
    while (true) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(descriptor);
            throw QPDFSystemError(name.toStdString(), error);
        }
        bytes.append(chunk, qsizetype(got));
    }
    ::close(descriptor);
    return bytes;
}

// Whether the file of these bytes reads whole and holds on each page the
// number of annotations written there.
bool readsBack(const QByteArray &bytes, int pageCount, const std::map<int, size_t> &counts)
{
    try {
        QPDF check;
        check.setSuppressWarnings(true);
        check.processMemoryFile("update", bytes.constData(), size_t(bytes.size()));
        std::vector<Handle> pages = check.getAllPages();
        if (int(pages.size()) != pageCount)
            return false;
        for (const auto &[index, count] : counts) {
            Handle list = pages.at(size_t(index)).getKey("/Annots");
            if ((list.isArray() ? size_t(list.getArrayNItems()) : 0) != count)
                return false;
        }
        return !QpdfRules::wasRebuilt(check);
    } catch (...) {
        return false;
    }
}

QString refusal(const PDFWriteRules &rules)
{
    if (rules.annotationsForbidden)
        return QCoreApplication::translate("PDFAnnotationFile",
                                           "il PDF non permette di aggiungere annotazioni");
    return QCoreApplication::translate("PDFAnnotationFile",
                                       "il PDF è firmato e non si può aggiornare senza "
                                       "invalidare la firma");
}

} // namespace

std::optional<QByteArray> apply(const QString &path, const PDFWritePlan &plan,
                                PDFEngineFailure *failure)
{
    try {
        const QByteArray original = contentsOf(path);
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile(QFile::encodeName(path).constData(), original.constData(),
                              size_t(original.size()));
        const size_t highest = pdf.getObjectCount();
        const std::vector<Handle> pages = pdf.getAllPages();
        if (int(pages.size()) != plan.pageCount)
            throw std::runtime_error(
                    "il file non ha più le pagine che aveva quando è stato aperto");
        std::vector<QPDFObjGen> changed;
        std::map<int, size_t> counts;
        for (const PDFWritePlan::Page &planned : plan.pages) {
            Handle page = pages.at(size_t(planned.index));
            Handle before = page.getKey("/Annots");
            const std::vector<Handle> old =
                    before.isArray() ? before.getArrayAsVector() : std::vector<Handle>();
            std::vector<Handle> items;
            if (plan.rebase)
                items = rebasedItems(pdf, plan, planned, old, page);
            else
                items = plannedItems(pdf, planned, old, page);
            if (items.empty())
                page.removeKey("/Annots");
            else
                page.replaceKey("/Annots", Handle::newArray(items));
            changed.push_back(page.getObjGen());
            counts[planned.index] = items.size();
        }
        QBuffer file;
        file.setData(original);
        file.open(QIODevice::ReadOnly);
        const PDFWriteRules rules = QpdfRules::of(pdf, file);
        if (rules.refusesWrites())
            throw std::runtime_error(refusal(rules).toStdString());
        if (const std::optional<QpdfUpdate::LastSection> last = QpdfUpdate::lastSection(file);
            last && rules.appendable) {
            // The objects made are numbered above every object of the file.
            for (size_t id = highest + 1; id <= pdf.getObjectCount(); ++id)
                changed.push_back(QPDFObjGen(int(id), 0));
            const QByteArray updated = original + QpdfUpdate::append(pdf, original, *last, changed);
            if (readsBack(updated, plan.pageCount, counts))
                return updated;
            if (rules.isSigned)
                throw std::runtime_error(refusal(rules).toStdString());
        }
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        // Streams go out as they came in: other programs' drawings stay the
        // same bytes.
        writer.setCompressStreams(false);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setMinimumPDFVersion("1.4");
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()),
                          qsizetype(buffer->getSize()));
    } catch (...) {
        fail(failure, std::current_exception());
        return std::nullopt;
    }
}

} // namespace QpdfAnnotations
