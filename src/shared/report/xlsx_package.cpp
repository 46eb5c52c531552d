// The zip package of a workbook (libzip), and the cell addresses.

#include "xlsx_internal.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <zip.h>

namespace kr::xlsx {

using namespace detail;

// ---------------------------------------------------------------- Error, Range

Error::Error(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

// Accepts optional "$" signs, 1 to 3 letters and 1 to 7 digits, with an optional second corner,
// after trimming spaces. Letters are upper-cased before columnOf.
Range Range::parse(const QString &address)
{
    static const QRegularExpression re(
        QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})(?::\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7}))?$"));
    QRegularExpressionMatch m = re.match(address.trimmed());
    auto bad = [&] { return Error(QStringLiteral("セル番地「%1」が正しくありません。").arg(address)); };
    if (!m.hasMatch())
        throw bad();
    Range r;
    r.left = columnOf(m.captured(1).toUpper().toLatin1().constData());
    r.top = m.captured(2).toInt();
    r.right = m.captured(3).isEmpty() ? r.left : columnOf(m.captured(3).toUpper().toLatin1().constData());
    r.bottom = m.captured(4).isEmpty() ? r.top : m.captured(4).toInt();
    // Reversed corners are put in order: "D11:A3" gives top 3, left 1, bottom 11, right 4.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    // Rejects row 0 and anything past the sheet's limits of 1048576 rows and 16384 columns
    // ("XFD"). For example, "ZZZ1" is column 18278 and throws.
    if (r.top < 1 || r.bottom > 1048576 || r.left < 1 || r.right > 16384)
        throw bad();
    return r;
}

bool Range::intersects(const Range &o) const
{
    // Both ranges are closed, so ranges that share only an edge row or column intersect.
    return top <= o.bottom && o.top <= bottom && left <= o.right && o.left <= right;
}

QString Range::toString() const
{
    return isSingleCell() ? cellName(top, left) : cellName(top, left) + QChar(':') + cellName(bottom, right);
}

QString columnName(int col)
{
    // Uses base 26 with no zero digit: 28 gives rem 1 ("B"), then col 1 gives rem 0 ("A"), so the
    // result is "AB". Zero or a negative column gives "".
    QString s;
    while (col > 0) {
        int rem = (col - 1) % 26;
        s.prepend(QChar('A' + rem));
        col = (col - 1) / 26;
    }
    return s;
}

QString cellName(int row, int col) { return columnName(col) + QString::number(row); }

// ---------------------------------------------------------------- Package

Package Package::fromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("ファイル「%1」を開けません。").arg(path));
    return fromBytes(f.readAll());
}

Package Package::fromBytes(const QByteArray &bytes)
{
    Package pkg;
    zip_error_t ze;
    zip_error_init(&ze);
    // The zip source reads the caller's bytes without copying or freeing them. The archive is
    // closed before returning, so the bytes need only live for this call.
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
    if (!za) {
        // A source that the archive did not take over must be freed here.
        if (src)
            zip_source_free(src);
        zip_error_fini(&ze);
        throw Error(QStringLiteral("ブックの形式が正しくありません（.xlsx ではありません）。"));
    }
    zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // Entries that cannot be stat'ed, and folder entries (names ending in "/"), are skipped.
        // The parts keep the archive's order.
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0)
            continue;
        QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QChar('/')))
            continue;
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        // A short read counts as failure, so the uninitialised buffer is never returned partly
        // filled.
        bool ok = zf && zip_fread(zf, data.data(), st.size) == zip_int64_t(st.size);
        if (zf)
            zip_fclose(zf);
        if (!ok) {
            zip_close(za);
            throw Error(QStringLiteral("ブックの「%1」を読めません。").arg(name));
        }
        pkg.parts_.append({name, data});
    }
    zip_close(za);
    zip_error_fini(&ze);
    pkg.reindex();
    return pkg;
}

// Needed after a removal, because every later part's position shifts down by one.
void Package::reindex()
{
    index_.clear();
    for (int i = 0; i < parts_.size(); ++i)
        index_.insert(parts_[i].first, i);
}

QByteArray Package::part(const QString &name) const
{
    auto it = index_.constFind(name);
    return it == index_.constEnd() ? QByteArray() : parts_[*it].second;
}

void Package::setPart(const QString &name, const QByteArray &data)
{
    // An existing part is replaced in its place; a new part goes to the end.
    auto it = index_.constFind(name);
    if (it != index_.constEnd()) {
        parts_[*it].second = data;
        return;
    }
    parts_.append({name, data});
    index_.insert(name, int(parts_.size() - 1));
}

void Package::removePart(const QString &name)
{
    auto it = index_.constFind(name);
    if (it == index_.constEnd())
        return;
    parts_.removeAt(*it);
    reindex();
}

QStringList Package::names() const
{
    QStringList out;
    for (const auto &p : parts_)
        out.append(p.first);
    return out;
}

QByteArray Package::toBytes() const
{
    zip_error_t ze;
    zip_error_init(&ze);
    // Writes into an empty in-memory source. zip_close writes the archive there, and the bytes are
    // read back afterwards.
    zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t *za = src ? zip_open_from_source(src, ZIP_TRUNCATE, &ze) : nullptr;
    if (!za) {
        if (src)
            zip_source_free(src);
        zip_error_fini(&ze);
        throw Error(QStringLiteral("ブックを書き出せません。"));
    }
    zip_source_keep(src);   // the archive's bytes are read from it after closing
    bool ok = true;
    for (int i = 0; ok && i < parts_.size(); ++i) {
        const QByteArray &data = parts_[i].second;
        // The part buffers are not copied. They must stay unchanged until zip_close, which holds
        // because this method is const.
        zip_source_t *s = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        zip_int64_t idx = s ? zip_file_add(za, parts_[i].first.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            if (s)
                zip_source_free(s);
            ok = false;
            break;
        }
        // Fast compression: a report of many pages is written often. A fixed
        // time stamp makes equal workbooks equal files.
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
        zip_file_set_dostime(za, zip_uint64_t(idx), 0, (1 << 5) | 1, 0);   // 1980-01-01 00:00
    }
    // On any failure, the archive is discarded without writing.
    if (!ok)
        zip_discard(za);
    else if (zip_close(za) != 0) {
        ok = false;
        zip_discard(za);
    }
    QByteArray out;
    if (ok && zip_source_open(src) == 0) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            out.resize(qsizetype(st.size));
            // An archive of size 0 skips the read.
            ok = st.size == 0 || zip_source_read(src, out.data(), st.size) == zip_int64_t(st.size);
        } else {
            ok = false;
        }
        zip_source_close(src);
    } else {
        ok = false;
    }
    zip_source_free(src);
    zip_error_fini(&ze);
    if (!ok)
        throw Error(QStringLiteral("ブックを書き出せません。"));
    return out;
}

void Package::save(const QString &path) const
{
    const QByteArray out = toBytes();
    // QSaveFile writes to a temporary file that commit puts in place, so a failed write leaves any
    // existing file at the path as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        throw Error(QStringLiteral("ファイル「%1」に書き込めません。").arg(path));
}

} // namespace kr::xlsx
