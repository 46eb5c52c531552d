#include "workfolder.h"

#include "shared/db/passwords.h"
#include "shared/db/progress.h"
#include "shared/text/sjis.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <QMutex>
#include <QSet>

#ifdef Q_OS_WIN
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace kr {

QStringList WorkFolderNames()
{
    return {QStringLiteral("Prt"), QStringLiteral("Excel"), QStringLiteral("Csv"), QStringLiteral("BackUp"),
            QStringLiteral("送信"), QStringLiteral("受信")};
}

QByteArray DatabaseKey(const QString &workDir)
{
    const QByteArray env = qgetenv("KR_DB_PASSWORD");
    if (!env.isEmpty())
        return env;
    QFile f(QDir(workDir).filePath(QStringLiteral("KR.key")));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readLine().trimmed();
}

static QString schemaText()
{
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("the schema is missing from the program");
    return QString::fromUtf8(f.readAll());
}

QStringList SchemaStatements(bool tempOnly)
{
    static const QStringList all = [] {
        QStringList out;
        QString current;
        for (const QString &line : schemaText().split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            if (t.startsWith(QLatin1String("--")) || (t.isEmpty() && current.isEmpty()))
                continue;
            current += line + QLatin1Char('\n');
            if (t.endsWith(QLatin1Char(';'))) {
                out << current.trimmed();
                current.clear();
            }
        }
        if (!current.trimmed().isEmpty())
            out << current.trimmed();
        return out;
    }();
    // Work tables and their indexes (CREATE INDEX ... temp.Name) belong to each connection.
    static const QRegularExpression temp(QStringLiteral("^CREATE\\s+(TEMP(ORARY)?\\s+TABLE|(UNIQUE\\s+)?INDEX\\s+(IF\\s+NOT\\s+EXISTS\\s+)?temp\\.)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString &s : all)
        if (!tempOnly || temp.match(s).hasMatch())
            out << s;
    return out;
}

static void makeWorkTables(Database &db)
{
    db.execScript(SchemaStatements(true).join(QLatin1Char('\n')));
}

namespace {

IndexUpdateSign *g_indexSign = nullptr;

// Indexes that earlier files hold and the schema no longer has: each read
// they served is served by one the schema keeps, and each cost space and
// every write of its table.
const char *const kRetiredIndexes[] = {
    "Nyukin_KaiinNo", "Nyukin_Live", "Nyukin_LiveMember", "Renmei_KaiinNo", "Renmei_Live", "Renmei_LiveMember",
};

// The schema's indexes of the file's own tables (not of the work tables),
// with their names.
const QList<QPair<QString, QString>> &schemaIndexes()
{
    static const QList<QPair<QString, QString>> all = [] {
        static const QRegularExpression index(
            QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+IF\\s+NOT\\s+EXISTS\\s+(?!temp\\.)(\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        QList<QPair<QString, QString>> out;
        for (const QString &st : SchemaStatements(false)) {
            const auto m = index.match(st);
            if (m.hasMatch())
                out.append({m.captured(1), st});
        }
        return out;
    }();
    return all;
}

// What the file lacks of the schema's indexes and holds of the retired ones:
// the statements that bring it to the schema, drops first (the pages they
// free take the new index). Read from the schema table alone: a file that
// needs nothing costs one read.
QStringList indexWork(Database &db)
{
    QSet<QString> present;
    Statement st(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'index'"));
    while (st.next())
        present.insert(st.value(0).toString().toLower());
    QStringList work;
    for (const char *name : kRetiredIndexes)
        if (present.contains(QString::fromLatin1(name).toLower()))
            work << QStringLiteral("DROP INDEX IF EXISTS main.\"%1\"").arg(QLatin1String(name));
    for (const auto &[name, statement] : schemaIndexes())
        if (!present.contains(name.toLower()))
            work << statement;
    return work;
}

// The sign shown while indexes are built or dropped, ended however the
// work ends.
class SignShown {
public:
    SignShown()
    {
        if (g_indexSign)
            g_indexSign->begin();
    }
    ~SignShown()
    {
        if (g_indexSign)
            g_indexSign->end();
    }
    SignShown(const SignShown &) = delete;
    SignShown &operator=(const SignShown &) = delete;
};

} // namespace

IndexUpdateSign *SetIndexUpdateSign(IndexUpdateSign *sign)
{
    IndexUpdateSign *earlier = g_indexSign;
    g_indexSign = sign;
    return earlier;
}

// A file made before an index of the schema was added gets it at its next
// opening, and loses the indexes the schema retired. The indexes only speed
// the reads up, so a file that cannot take the change now (another
// workstation holding the write lock past the wait, a folder opened
// read-only) opens as it is and gets it at a later opening. A file that
// needs nothing is only read.
//
// Building an index over the payments of a large association takes seconds:
// the sign shows from the start, and the work is one transaction under the
// write lock, so that another workstation opening the file meanwhile waits
// for it (its lock wait shown) and then finds nothing left to do.
static void updateIndexes(Database &db)
{
    if (indexWork(db).isEmpty())
        return;
    SignShown sign;
    try {
        Transaction tx(db);
        // Another workstation may have done it while this one waited.
        const QStringList work = indexWork(db);
        const StatementTicks ticks(db, [] {
            if (g_indexSign)
                g_indexSign->tick();
        });
        for (const QString &st : work) {
            try {
                db.exec(st);
            } catch (const DbError &) {
                // An index the file cannot take (a table of an older form)
                // leaves the rest of the work to be done.
            }
        }
        tx.commit();
    } catch (const DbError &) {
    }
}

// The pages the listings read are decrypted each time they are read into
// the page cache: a cache that holds what one listing reads (the calendars
// and the by-member payment indexes of a large association) lets the next one
// read them from memory. Pages are taken as they are read; another
// workstation's write drops them as ever.
constexpr int kWorkPageCacheKib = 64 * 1024;

std::unique_ptr<Database> OpenWorkDatabase(const QString &path, const QByteArray &key)
{
    auto db = Database::open(path, key, false);
    db->execScript(QStringLiteral("PRAGMA cache_size = %1").arg(-kWorkPageCacheKib));
    makeWorkTables(*db);
    updateIndexes(*db);
    return db;
}

std::unique_ptr<Database> CreateWorkDatabase(const QString &path, const QByteArray &key)
{
    if (QFile::exists(path))
        throw DbError(dberr::General, QStringLiteral("'%1' は既に存在します。").arg(QFileInfo(path).fileName()));
    auto db = Database::open(path, key, true);
    InTransaction(*db, [&] { db->execScript(SchemaStatements(false).join(QLatin1Char('\n'))); });
    return db;
}

QDate FiscalYearStart(const QDate &d)
{
    return QDate(d.month() >= 4 ? d.year() : d.year() - 1, 4, 1);
}

static QByteArray randomKey()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    unsigned char buf[32];
    randombytes_buf(buf, sizeof buf);
    return QByteArray(reinterpret_cast<const char *>(buf), sizeof buf).toHex();
}

// Splits one line of a CSV file whose fields may be quoted ("" inside quotes is a quote).
static QStringList splitCsvLine(const QString &line)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

namespace {

bool digitsOnly(const QString &text, int count)
{
    if (text.size() != count)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A row of Japan Post's layout: 15 fields, a five-digit local government
// code first and the seven-digit postal code third.
bool postalRow(const QStringList &c)
{
    return c.size() == 15 && digitsOnly(c[0].trimmed(), 5) && digitsOnly(c[2].trimmed(), 7);
}

// Puts "?" where the file had bytes that are no CP932 character (read as
// U+FFFD) or a control character (a NUL would cut the text where it is
// stored); true when it had to.
bool mendCharacters(QString &text)
{
    bool mended = false;
    for (QChar &c : text)
        if (c == QChar::ReplacementCharacter || c.unicode() < 0x20 || c.unicode() == 0x7f) {
            c = QLatin1Char('?');
            mended = true;
        }
    return mended;
}

} // namespace

ZipImport ImportZipCsv(Database &db, const QString &csvPath)
{
    const QString shown = QDir::toNativeSeparators(csvPath);
    QFile f(csvPath);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("郵便番号ファイル '%1' を開けません。").arg(shown).toStdString());
    const QStringList columns = {QStringLiteral("Ken"), QStringLiteral("KuSiGun"), QStringLiteral("Machi")};
    QList<int> sizes;
    for (const QString &c : columns)
        sizes << db.columnType(QStringLiteral("Zip"), c).size;
    return InTransaction(db, [&] {
        ZipImport out;
        int lineNo = 0;
        while (!f.atEnd()) {
            const QByteArray raw = f.readLine();
            ++lineNo;
            const QString line = FromCp932(raw).trimmed();
            if (line.isEmpty())
                continue;
            const QStringList c = splitCsvLine(line);
            // Columns: 0 local code, 1 old code, 2 postal code, 3-5 readings, 6 prefecture, 7 city, 8 town.
            if (!postalRow(c))
                throw std::runtime_error(QStringLiteral("郵便番号ファイル '%1' は郵便番号データ (KEN_ALL.CSV の形) ではありません (%2 行目)。")
                                             .arg(shown)
                                             .arg(lineNo)
                                             .toStdString());
            bool mended = false, cut = false;
            Params values = {Value::text(c[2].trimmed())};
            for (int i = 0; i < columns.size(); ++i) {
                QString text = c[6 + i].trimmed();
                mended = mendCharacters(text) || mended;
                if (sizes[i] > 0 && SjisByteCount(text) > sizes[i]) {
                    text = LeftBytes(text, sizes[i]);
                    cut = true;
                }
                values << Value::text(text);
            }
            db.exec(QStringLiteral("INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi) VALUES (?, ?, ?, ?)"), values);
            ++out.rows;
            out.mended += mended ? 1 : 0;
            out.cut += cut ? 1 : 0;
        }
        if (f.error() != QFileDevice::NoError)
            throw std::runtime_error(QStringLiteral("郵便番号ファイル '%1' を読めません。").arg(shown).toStdString());
        if (out.rows == 0)
            throw std::runtime_error(QStringLiteral("郵便番号ファイル '%1' に郵便番号データがありません。").arg(shown).toStdString());
        return out;
    });
}

QString ZipImportReport(const ZipImport &zip)
{
    QString out = QStringLiteral("\n郵便番号 %1 件を登録しました。").arg(zip.rows);
    if (zip.mended > 0)
        out += QStringLiteral("\nそのうち %1 件は、読めない文字や使えない文字を「?」に置き換えました。").arg(zip.mended);
    if (zip.cut > 0)
        out += QStringLiteral("\nそのうち %1 件は、欄に入りきらない文字を切り捨てました。").arg(zip.cut);
    return out;
}

QString PrepareWorkFolder(const QString &workDir, const FirstRunInput &input)
{
    QDir dir(workDir);
    QStringList made;
    for (const QString &name : WorkFolderNames()) {
        if (!dir.exists(name)) {
            if (!dir.mkpath(name))
                throw std::runtime_error(QStringLiteral("フォルダー '%1' を作成できません。").arg(name).toStdString());
            made << name;
        }
    }
    const QString dbPath = dir.filePath(QStringLiteral("KR.MDB"));
    if (QFile::exists(dbPath))
        return made.isEmpty() ? QString() : QStringLiteral("作成したフォルダー: ") + made.join(QStringLiteral(", "));

    if (input.loginPassword.trimmed().isEmpty() || input.duesPassword.trimmed().isEmpty())
        throw std::runtime_error("ログインのパスワードと会費管理のパスワードが必要です。");

    QByteArray key = qgetenv("KR_DB_PASSWORD");
    if (key.isEmpty()) {
        key = DatabaseKey(workDir);
        if (key.isEmpty()) {
            key = randomKey();
            QFile kf(dir.filePath(QStringLiteral("KR.key")));
            if (!kf.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw std::runtime_error("KR.key を作成できません。");
            kf.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            kf.write(key + '\n');
            kf.close();
            made << QStringLiteral("KR.key");
        }
    }

    // Build under a temporary name so a failed setup leaves no half-made KR.MDB.
    const QString tmpPath = dbPath + QStringLiteral(".new");
    QFile::remove(tmpPath);
    try {
        auto db = CreateWorkDatabase(tmpPath, key);
        InTransaction(*db, [&] {
            const QDate start = FiscalYearStart(input.today);
            db->exec(QStringLiteral("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, ?, ?)"),
                     {Value(start), Value(start.addYears(1).addDays(-1))});
            db->exec(QStringLiteral("INSERT INTO UserOP (Code, contents) VALUES (10, ?)"),
                     {HashPassword(input.loginPassword.trimmed())});
            db->exec(QStringLiteral("INSERT INTO UserOP (Code, contents) VALUES (12, ?)"),
                     {HashPassword(input.duesPassword.trimmed())});
        });
        ZipImport zip;
        if (!input.zipCsvPath.isEmpty())
            zip = ImportZipCsv(*db, input.zipCsvPath);
        db.reset();
        if (!QFile::rename(tmpPath, dbPath))
            throw std::runtime_error("KR.MDB を作成できません。");
        made << QStringLiteral("KR.MDB");
        QString report = QStringLiteral("作成しました: ") + made.join(QStringLiteral(", "));
        if (!input.zipCsvPath.isEmpty())
            report += ZipImportReport(zip);
        return report;
    } catch (...) {
        QFile::remove(tmpPath);
        throw;
    }
}

} // namespace kr

namespace kr {

QString UnusedBackupPath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    QString path = dir.filePath(name);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("_%1").arg(n) + ext);
    return path;
}

QString BackupWorkPath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    QString path;
    do
        path = dir.filePath(name + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    while (QFileInfo::exists(path));
    return path;
}

namespace {

// The rename makes the name visible at once; the bytes must be on the disk
// before it, or a power cut could leave the name on a file with holes.
// Returns the system's code of the failure (-1 when it gives none), 0 when
// they are.
int syncToDisk(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) {
        const int failure = LastSystemError();
        return failure ? failure : -1;
    }
#ifdef Q_OS_WIN
    if (::_commit(f.handle()) == 0)
#else
    if (::fsync(f.handle()) == 0)
#endif
        return 0;
    return errno ? errno : -1;
}

} // namespace

QString PlaceBackup(const QString &workPath, const QString &folder, const QString &name)
{
    // A failure is the backup's: the notice names it, not its work name.
    const QString backup = QDir(folder).filePath(name);
    if (const int failure = syncToDisk(workPath))
        throw FileWriteError(backup, failure);
    // Another workstation may take the same name meanwhile: the rename never
    // replaces a file, and the next free name is tried then.
    for (int tries = 0; tries < 100; ++tries) {
        const QString target = UnusedBackupPath(folder, name);
        QFile work(workPath);
        if (work.rename(target))
            return target;
        const int failure = LastSystemError();
        if (!QFileInfo::exists(target))
            throw FileWriteError(target, failure);
    }
    throw DbError(dberr::General, QDir::toNativeSeparators(backup) + QStringLiteral(": ")
                                      + QStringLiteral("名前が決められません。"));
}

void RemoveUnfinishedDatabase(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

namespace {

// The work files this process holds: never opened by its own sweep, whose
// open and close of a file would drop the engine's locks on it.
QMutex heldHereMutex;
QSet<QString> heldHere;

constexpr qintptr kNoHandle = -1;

// Opens the file and locks it whole without waiting: the handle, or
// kNoHandle when it is locked by other work. `unknown` is set when the
// system gives no answer (the file cannot be opened, or locks are not kept
// here).
qintptr lockWorkFile(const QString &path, bool &unknown)
{
    unknown = false;
#ifdef Q_OS_WIN
    // Shared for reading, writing and renaming: the lock alone marks the
    // work, and the holder still renames the file to its name. A range far
    // beyond any file's end, apart from the bytes the engine locks.
    const HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                   GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        unknown = true;
        return kNoHandle;
    }
    OVERLAPPED at{};
    at.OffsetHigh = 0x40000000;
    if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD failure = ::GetLastError();
        ::CloseHandle(h);
        unknown = failure != ERROR_LOCK_VIOLATION && failure != ERROR_IO_PENDING;
        return kNoHandle;
    }
    return reinterpret_cast<qintptr>(h);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        unknown = true;
        return kNoHandle;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        unknown = errno != EWOULDBLOCK;
        ::close(fd);
        return kNoHandle;
    }
    return fd;
#endif
}

// Closing the handle lets the lock go.
void closeWorkFile(qintptr handle)
{
    if (handle == kNoHandle)
        return;
#ifdef Q_OS_WIN
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
#else
    ::close(int(handle));
#endif
}

QString heldKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

WorkFileHold::WorkFileHold(const QString &path) : path_(heldKey(path))
{
    {
        QMutexLocker lock(&heldHereMutex);
        heldHere.insert(path_);
    }
    bool unknown = false;
    handle_ = lockWorkFile(path_, unknown);
}

WorkFileHold::~WorkFileHold()
{
    closeWorkFile(handle_);
    QMutexLocker lock(&heldHereMutex);
    heldHere.remove(path_);
}

int RemoveAbandonedWork(const QString &folder, const QString &ofName)
{
    const QString work = QStringLiteral("^.+%1\\.[0-9a-f]{8}\\.part").arg(QRegularExpression::escape(ofName));
    static const QString journal = QStringLiteral("(-journal|-wal|-shm)");
    const QRegularExpression workName(work + QLatin1Char('$'), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression journalName(work + journal + QLatin1Char('$'), QRegularExpression::CaseInsensitiveOption);
    const QDateTime now = QDateTime::currentDateTime();
    int removed = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files) {
        if (!workName.match(f.fileName()).hasMatch())
            continue;
        {
            QMutexLocker lock(&heldHereMutex);
            if (heldHere.contains(heldKey(f.filePath())))
                continue;
        }
        bool unknown = false;
        const qintptr handle = lockWorkFile(f.filePath(), unknown);
        if (handle == kNoHandle && !unknown)
            continue;   // still being written
        closeWorkFile(handle);
        // Unheld: abandoned, unless it was made this moment and is not held
        // yet (it is empty then). Where the system cannot tell, a day old.
        const bool abandoned = unknown ? f.lastModified() < now.addDays(-1)
                                       : f.size() > 0 || f.lastModified() < now.addSecs(-60);
        if (!abandoned)
            continue;
        RemoveUnfinishedDatabase(f.filePath());
        ++removed;
    }
    // Journals whose file is gone belong to no work.
    for (const QFileInfo &f : files) {
        const auto m = journalName.match(f.fileName());
        if (m.hasMatch() && !QFileInfo::exists(f.filePath().chopped(m.capturedLength(1))) && QFile::remove(f.filePath()))
            ++removed;
    }
    return removed;
}

int RemoveAbandonedUnpacking(const QString &receiveFolder)
{
    return RemoveAbandonedWork(receiveFolder, QStringLiteral(".mdb"));
}

int RemoveLeftoverWork(const QString &folder, const std::optional<QDateTime> &writtenBefore)
{
    // BackupWorkPath's names and the journals the engine makes beside them.
    static const QRegularExpression workName(QStringLiteral("^.+\\.[0-9a-f]{8}\\.part(-journal|-wal|-shm)?$"));
    int removed = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files) {
        if (!workName.match(f.fileName()).hasMatch())
            continue;
        if (writtenBefore && f.lastModified() >= *writtenBefore)
            continue;
        if (QFile::remove(f.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace kr
