// The .lzh writer, read back with liblhasa and with Debian's `lha`; the reader
// on hand-made archives: names, sizes, limits and failing output.
#include "exchange/lzh_craft.h"
#include "exchange/rules/lzh_archive.h"
#include "shared/db/database.h"
#include "shared/text/sjis.h"
#include "support/qstring.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kr;
namespace craft = kr::test::craft;

namespace {

// Builds `n` bytes from a generator seeded with `seed`, so each case gets the same bytes on every
// run; the output is noise the test expects stored as -lh0-.
QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(n, 0);
    // Only the low 8 bits of each 32-bit draw are kept.
    for (int i = 0; i < n; ++i)
        b[i] = char(g.generate() & 0xff);
    return b;
}

// Text rows as a database page holds them: repetitive, with some variety.
QByteArray tableLike(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b;
    // Appends whole rows until there are at least `n` bytes. The truncate below then cuts to
    // exactly `n`, possibly mid-row. With `n` = 0 the loop never runs and the result is empty.
    while (b.size() < n) {
        b += "KaiinNo=" + QByteArray::number(g.bounded(100000)) + ";Namae=山田太郎;SibuCode="
             + QByteArray::number(g.bounded(20)) + ";Gaku=" + QByteArray::number(g.bounded(50) * 1000) + '\0';
        // About one row in seven is followed by up to 299 NUL bytes, like unused space in a page.
        if (g.bounded(7) == 0)
            b += QByteArray(g.bounded(300), '\0');
    }
    b.truncate(n);
    return b;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A short write counts as failure, not only a failed open.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A plain (unencrypted) database file with a few thousand rows: an exchange
// file is encrypted and does not shrink, a plain one does.
QByteArray plainDatabase()
{
    // The temporary folder is deleted when the function returns, so the file must be read inside
    // it.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("plain.db"));
    {
        // The inner scope destroys the handle before the file is read below.
        auto db = kr::Database::open(path, QByteArray(), true);
        db->execScript(QStringLiteral("CREATE TABLE Kaiin (KaiinNo INTEGER PRIMARY KEY, Namae TEXT, Addr TEXT);"));
        // All 3000 inserts run in one transaction.
        kr::InTransaction(*db, [&] {
            // Addresses repeat every 97 rows and names differ only in their number, which gives
            // the file repetition to compress.
            for (int i = 1; i <= 3000; ++i)
                db->exec(QStringLiteral("INSERT INTO Kaiin VALUES (?, ?, ?)"),
                         {kr::Value(i), QStringLiteral("会員%1").arg(i), QStringLiteral("静岡県浜松市中区%1番地").arg(i % 97)});
        });
    }
    return readFile(path);
}

// One input for the write-and-read-back loop: a label for the trace, the file's bytes, and the
// method the member must be stored with.
struct ArchiveCase {
    const char *label;
    QByteArray data;
    const char *method;   // expected, or nullptr when either is right
};

} // namespace

TEST(LzhArchive, Crc16MatchesTheLhaCheckValue)
{
    // "123456789" is the usual check input for CRC parameter sets, and 0xBB3D is the published
    // check value of the 16-bit CRC used in LHA headers.
    EXPECT_EQ(lzh::Crc16("123456789", 9), 0xBB3D);
}

TEST(LzhArchive, ReadsBackWithLiblhasaAndLha)
{
    // A missing `lha` fails this expectation, but the loop still checks the library read-back.
    // Only the external checks are skipped, by the `continue` below.
    const bool haveLha = !QStandardPaths::findExecutable(QStringLiteral("lha")).isEmpty();
    EXPECT_TRUE(haveLha) << "lha (Debian package lhasa) is not installed";
    // The window-edge cases are prefixes of this one sample, so they differ only in length.
    const QByteArray text = tableLike(300000, 1);
    // Cases with nullptr leave the method open: either stored or -lh5- passes, as long as the data
    // reads back.
    const QList<ArchiveCase> cases = {
        {"empty file", QByteArray(), "-lh0-"},
        {"one byte", QByteArray("A"), "-lh0-"},
        {"incompressible data", randomBytes(100000, 7), "-lh0-"},
        {"an encrypted database, given up early", randomBytes(1 << 20, 8), "-lh0-"},
        {"database-like pages", text, "-lh5-"},
        {"a database file", plainDatabase(), "-lh5-"},
        {"one repeated byte", QByteArray(200000, 'x'), "-lh5-"},
        {"window edge - 1", text.left(8191), nullptr},
        {"window edge", text.left(8192), nullptr},
        {"window edge + 1", text.left(8193), nullptr},
        {"two windows + 3", text.left(2 * 8192 + 3), nullptr},
        {"several blocks of codes", [] {
             // Only four distinct letters, so the data compresses, yet 400000 bytes of it need
             // several blocks of codes.
             QRandomGenerator g(3);
             QByteArray b(400000, 'a');
             for (char &ch : b)
                 ch = char('a' + g.bounded(4));
             return b;
         }(), "-lh5-"},
        {"random then repeated", randomBytes(9000, 5) + randomBytes(9000, 5) + QByteArray(70000, '\0'), "-lh5-"},
        {"match at the longest distance", [] {
             // `b` is 8191 bytes, so `b.left(300)` right after it repeats data 8191 bytes back,
             // the farthest the window reaches. Both 300 and 257 exceed the 256-byte longest -lh5-
             // match.
             QByteArray b = randomBytes(8191, 9);
             return b + b.left(300) + randomBytes(100, 10) + b.left(257);
         }(), nullptr},
    };
    for (const ArchiveCase &c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh folder per case keeps each archive and its `out` extraction apart.
        QTemporaryDir dir;
        const QString src = QDir(dir.path()).filePath(QStringLiteral("kr3.mdb"));
        const QString arc = QDir(dir.path()).filePath(QStringLiteral("kr3.lzh"));
        ASSERT_TRUE(writeFile(src, c.data));
        lzh::WriteArchive(arc, src);

        const QList<lzh::Member> members = lzh::ReadArchive(arc);
        ASSERT_EQ(members.size(), 1);
        EXPECT_EQ(members[0].name, QStringLiteral("kr3.mdb"));
        // Compared with `==` inside EXPECT_TRUE so a failure does not print up to 1 MiB of bytes.
        EXPECT_TRUE(members[0].data == c.data);
        if (c.method) {
            EXPECT_EQ(members[0].method, QLatin1String(c.method));
        }
        // Only a compressed member must make the whole archive, header included, smaller than the
        // data. A stored one grows by its header.
        if (members[0].method == QLatin1String("-lh5-")) {
            EXPECT_LT(QFileInfo(arc).size(), c.data.size());
        }

        if (!haveLha)
            continue;
        QProcess test;
        // `t` makes `lha` test every member's CRC; a nonzero exit code is a failure.
        test.start(QStringLiteral("lha"), {QStringLiteral("t"), arc});
        ASSERT_TRUE(test.waitForFinished(30000));
        EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().constData() << test.readAllStandardError().constData();
        const QString out = QDir(dir.path()).filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        QProcess x;
        x.setWorkingDirectory(out);
        // `xq` extracts quietly into the working folder, so the member lands at `out/kr3.mdb`.
        x.start(QStringLiteral("lha"), {QStringLiteral("xq"), arc});
        ASSERT_TRUE(x.waitForFinished(30000));
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().constData();
        EXPECT_TRUE(readFile(QDir(out).filePath(QStringLiteral("kr3.mdb"))) == c.data);
    }
}

TEST(LzhArchive, NamesAreStoredInCp932)
{
    QTemporaryDir dir;
    // '～' is a character whose CP932 bytes differ from other Shift_JIS tables, so the stored bytes
    // must come from CP932 in particular.
    const QString name = QStringLiteral("支部データ～3.mdb");
    const QString src = QDir(dir.path()).filePath(name);
    const QString arc = QDir(dir.path()).filePath(QStringLiteral("a.lzh"));
    ASSERT_TRUE(writeFile(src, QByteArray("abcabcabcabc")));
    lzh::WriteArchive(arc, src);
    const QList<lzh::Member> members = lzh::ReadArchive(arc);
    ASSERT_EQ(members.size(), 1);
    // The header holds the CP932 bytes, and `name` is those bytes decoded back to the same text.
    EXPECT_EQ(members[0].rawName, ToCp932(name));
    EXPECT_EQ(members[0].name, name);
    QProcess test;
    test.start(QStringLiteral("lha"), {QStringLiteral("t"), arc});
    ASSERT_TRUE(test.waitForFinished(30000));
    EXPECT_EQ(test.exitCode(), 0);
}

TEST(LzhArchive, RefusesNamesWithAFolderPart)
{
    // ".." alone is refused as well, though it contains no separator.
    for (const char *bad : {"../kr3.mdb", "sub/kr3.mdb", "sub\\kr3.mdb", ".."}) {
        SCOPED_TRACE(bad);
        // The name alone decides; "x" is enough data.
        EXPECT_THROW(lzh::BuildArchive("x", QString::fromLatin1(bad), QDateTime::currentDateTime()), lzh::LzhError);
    }
}

TEST(LzhArchive, AFailedWriteLeavesTheOldArchive)
{
    QTemporaryDir dir;
    const QString arc = QDir(dir.path()).filePath(QStringLiteral("kr3.lzh"));
    ASSERT_TRUE(writeFile(arc, "old"));
    // The source file does not exist, so WriteArchive throws. The old archive must still hold its
    // three bytes afterwards.
    EXPECT_THROW(lzh::WriteArchive(arc, QDir(dir.path()).filePath(QStringLiteral("missing.mdb"))), lzh::LzhError);
    EXPECT_EQ(readFile(arc), QByteArray("old"));
}

// ------------------------------------------------------------ hand-made archives

namespace {

// Each call writes `kr3.lzh` in `dir`, so a second call on the same folder replaces the first
// archive.
QString writeArchive(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString arc = QDir(dir.path()).filePath(QStringLiteral("kr3.lzh"));
    writeFile(arc, bytes);
    return arc;
}

// The notice of the LzhError that listing the archive throws; empty when none.
QString listingError(const QString &arc)
{
    try {
        lzh::ListArchive(arc);
    } catch (const lzh::LzhError &e) {
        return e.text();
    }
    return QString();
}

// A member holding the 11 bytes "SQLite data", at header level 2 unless given, with an optional
// folder field.
craft::Member stored(const QByteArray &name, int level = 2, const QByteArray &folder = {})
{
    craft::Member m;
    m.level = level;
    m.name = name;
    m.folder = folder;
    m.data = "SQLite data";
    return m;
}

// A device that takes the first `room` bytes, then fails the way a full disk
// or exhausted memory does.
class FailingDevice : public QIODevice {
public:
    // Refuse reports a full disk through -1 and an error string. Throw raises std::bad_alloc from
    // inside the write.
    enum class How { Refuse, Throw };
    // Opens itself write-only so it can be handed to UnpackMember at once.
    FailingDevice(qint64 room, How how) : room_(room), how_(how) { open(QIODevice::WriteOnly); }
    // `taken` counts the bytes accepted, and `largestWrite` the biggest single chunk accepted.
    qint64 taken = 0;
    qint64 largestWrite = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 n) override
    {
        // A write that would pass `room` is refused whole and none of it is counted, so `taken`
        // never exceeds `room`.
        if (taken + n > room_) {
            if (how_ == How::Throw)
                throw std::bad_alloc();
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        taken += n;
        largestWrite = std::max(largestWrite, n);
        return n;
    }

private:
    qint64 room_;
    How how_;
};

} // namespace

// The names a sender stores are judged as stored: liblhasa drops "../" from a
// folder, turns "/" into "_", a backslash into "/" and lower-cases capitals,
// so what it hands back could look plain.
TEST(LzhArchive, NamesAreJudgedAsStored)
{
    struct Case {
        const char *label;
        craft::Member member;
        QString refusal;   // a part of the notice; empty: taken, under `name`
        QString name;
    };
    const QList<Case> cases = {
        {"level 2, \"..\" as the folder", stored("kr3.mdb", 2, "..\xff"), u("フォルダ付きの名前は受け付けません: ../kr3.mdb"), {}},
        {"level 2, a folder", stored("kr3.mdb", 2, "sub\xff"), u("フォルダ付きの名前は受け付けません: sub/kr3.mdb"), {}},
        {"level 2, the root as the folder", stored("kr3.mdb", 2, "\xff"), u("フォルダ付きの名前は受け付けません: /kr3.mdb"), {}},
        {"level 2, \"../\" in the name", stored("../kr3.mdb"), u("フォルダ付きの名前は受け付けません: ../kr3.mdb"), {}},
        {"level 2, an absolute name", stored("/kr3.mdb"), u("フォルダ付きの名前は受け付けません: /kr3.mdb"), {}},
        {"level 2, a drive", stored("C:kr3.mdb"), u("不正な名前です: C:kr3.mdb"), {}},
        {"level 2, \"..\" alone", stored(".."), u("不正な名前です: .."), {}},
        {"level 0, \"..\\\" in the name", stored("..\\kr3.mdb", 0), u("フォルダ付きの名前は受け付けません: ..\\kr3.mdb"), {}},
        {"level 1, an absolute name", stored("\\kr3.mdb", 1), u("フォルダ付きの名前は受け付けません: \\kr3.mdb"), {}},
        {"level 0, a NUL in the name", stored(QByteArray("kr3.mdb\0/x", 10), 0), u("フォルダ付きの名前は受け付けません: kr3.mdb?/x"), {}},
        {"level 1, a NUL in the name", stored(QByteArray("kr3.mdb\0x", 9), 1), u("不正な名前です: kr3.mdb?x"), {}},
        {"level 2, a link", [] {
             craft::Member m = stored("kr3.mdb|KR.MDB");
             m.method = "-lhd-";
             m.data.clear();
             m.more = {{char(0x50), QByteArray("\xff\xa1", 2)}};   // Unix mode 0120777: a symbolic link
             return m;
         }(), u("フォルダやリンクは受け付けません: kr3.mdb|KR.MDB"), {}},
        {"level 0, a CP932 name whose second byte is a backslash", stored(ToCp932(u("表.mdb")), 0), {}, u("表.mdb")},
        {"level 1, capitals kept", stored("KR3.MDB", 1), {}, QStringLiteral("KR3.MDB")},
        {"level 2, a plain name", stored(ToCp932(u("支部データ.mdb"))), {}, u("支部データ.mdb")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString arc = writeArchive(dir, craft::Archive({c.member}));
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(listingError(arc), c.refusal);
            // Every entry point refuses the archive, and UnpackMember must write nothing before
            // refusing.
            EXPECT_THROW(lzh::ReadArchive(arc), lzh::LzhError);
            QBuffer sink;
            sink.open(QIODevice::WriteOnly);
            EXPECT_THROW(lzh::UnpackMember(arc, 0, sink), lzh::LzhError);
            EXPECT_EQ(sink.size(), 0);
            continue;
        }
        const QList<lzh::Member> members = lzh::ReadArchive(arc);
        ASSERT_EQ(members.size(), 1);
        EXPECT_EQ(members[0].name, c.name);
        EXPECT_EQ(members[0].data, QByteArray("SQLite data"));
    }
    // A bad name after a good member refuses the archive as well.
    QTemporaryDir dir;
    EXPECT_EQ(listingError(writeArchive(dir, craft::Archive({stored("kr3.mdb"), stored("kr3.mdb", 2, "..\xff")}))),
              u("フォルダ付きの名前は受け付けません: ../kr3.mdb"));
}

// Sizes that the archive does not hold are named as such, not as a CRC error.
TEST(LzhArchive, DeclaredSizesAreCheckedAgainstTheArchive)
{
    const QByteArray good = craft::Archive({stored("kr3.mdb")});   // 11 bytes of data
    craft::Member longer = stored("kr3.mdb");
    // Only 12 bytes follow the header, the 11 data bytes and the one-byte end mark, so 5000
    // exceeds them.
    longer.packedLength = 5000;
    longer.length = 5000;
    craft::Member lying = stored("kr3.mdb");
    // Only the unpacked size lies; the packed size still matches the 11 bytes present.
    lying.length = 5000;
    craft::Member badCrc = stored("kr3.mdb");
    badCrc.crc = 0x1234;
    // One MiB of spaces compresses to a short stream. Chopping half of it ends the data before
    // 1048576 bytes are produced.
    craft::Member cutShort = craft::Spaces("kr3.mdb", 1024 * 1024);
    cutShort.data.chop(cutShort.data.size() / 2);   // the stream ends before its blocks give the length
    // The good archive without its end mark, followed by text where the second header should
    // start.
    QByteArray brokenSecond = good.left(good.size() - 1) + "garbage that is no header at all";
    struct Case {
        const char *label;
        QByteArray bytes;
        QString refusal;
    } cases[] = {
        {"packed size past the end", craft::Archive({longer}),
         u("kr3.mdb の大きさ (5000 バイト) が書庫の残り (12 バイト) を超えています。書庫が壊れているか途中で切れています。")},
        {"a member skipped over runs past the end", craft::Archive({stored("kr3.mdb"), longer}),
         u("kr3.mdb の大きさ (5000 バイト) が書庫の残り (12 バイト) を超えています。書庫が壊れているか途中で切れています。")},
        {"cut in the middle of the data", good.left(good.size() - 5),
         u("kr3.mdb の大きさ (11 バイト) が書庫の残り (7 バイト) を超えています。書庫が壊れているか途中で切れています。")},
        {"stored, unpacked size larger", craft::Archive({lying}),
         u("kr3.mdb の大きさが合いません (5000 バイトとありますが、書庫の中は 11 バイトです)。")},
        {"compressed stream shorter than its length", craft::Archive({cutShort}),
         u("kr3.mdb が途中で切れています (1048576 バイトのはずが 0 バイトでした)。")},
        {"CRC", craft::Archive({badCrc}), u("kr3.mdb のCRCが合いません。")},
        {"a damaged second header", brokenSecond, u("書庫の見出しが壊れています。")},
        {"no archive", QByteArray("PK\3\4 a zip file, not an LHA archive"), u("LHA の書庫ではありません。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString arc = writeArchive(dir, c.bytes);
        try {
            lzh::ReadArchive(arc);
            ADD_FAILURE() << "read";
        } catch (const lzh::LzhError &e) {
            EXPECT_EQ(e.text(), c.refusal);
        }
    }
    QTemporaryDir dir;
    // A lone NUL is just the end mark, and a zero-byte file also lists no members. Both give an
    // empty list, not an error.
    EXPECT_TRUE(lzh::ReadArchive(writeArchive(dir, QByteArray(1, '\0'))).isEmpty());   // just the end mark
    EXPECT_TRUE(lzh::ReadArchive(writeArchive(dir, QByteArray())).isEmpty());
}

// A member is streamed in pieces and held to the limit: one that would unpack
// past it is refused before the first byte; members before it are skipped
// unread however large they say they are; a full disk and exhausted memory
// are named.
TEST(LzhArchive, UnpackingStreamsUpToTheLimit)
{
    constexpr quint64 kMiB = 1024 * 1024;
    QTemporaryDir dir;
    // 3 GiB out of a few hundred bytes, then 16 MiB.
    const QByteArray bytes = craft::Archive({craft::Spaces("other.dat", 3 * 1024 * kMiB, false), craft::Spaces("kr3.mdb", 16 * kMiB)});
    ASSERT_LT(bytes.size(), 2000);
    const QString arc = writeArchive(dir, bytes);
    // Listing reads headers only, so the 3 GiB member is reported by its declared length without
    // being unpacked.
    const QList<lzh::Entry> entries = lzh::ListArchive(arc);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].length, 3 * 1024 * kMiB);
    EXPECT_EQ(entries[1].method, QStringLiteral("-lh5-"));

    // Room is exactly 16 MiB, so the whole member fits.
    FailingDevice whole(qint64(16 * kMiB), FailingDevice::How::Refuse);
    lzh::UnpackMember(arc, 1, whole);
    EXPECT_EQ(whole.taken, qint64(16 * kMiB));
    // No write larger than 64 KiB shows the member streamed in pieces.
    EXPECT_LE(whole.largestWrite, 64 * 1024);

    struct Case {
        const char *label;
        int index;
        quint64 limit;
        FailingDevice::How how;
        qint64 room;
        QString refusal;
    } cases[] = {
        {"over the limit", 1, 8 * kMiB, FailingDevice::How::Refuse, qint64(16 * kMiB),
         u("kr3.mdb は展開すると 16777216 バイトになり、上限の 8388608 バイトを超えます。")},
        {"over the program's limit", 0, lzh::kMaxUnpackedBytes, FailingDevice::How::Refuse, qint64(16 * kMiB),
         u("other.dat は展開すると 3221225472 バイトになり、上限の 1073741824 バイトを超えます。")},
        {"the disk fills up", 1, lzh::kMaxUnpackedBytes, FailingDevice::How::Refuse, qint64(kMiB),
         u("kr3.mdb を書き込めません。No space left on device")},
        {"memory runs out", 1, lzh::kMaxUnpackedBytes, FailingDevice::How::Throw, qint64(kMiB), u("メモリが足りません。")},
        {"no such member", 2, lzh::kMaxUnpackedBytes, FailingDevice::How::Refuse, qint64(kMiB),
         u("書庫に 3 番目のファイルがありません。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FailingDevice out(c.room, c.how);
        try {
            lzh::UnpackMember(arc, c.index, out, c.limit);
            ADD_FAILURE() << "unpacked";
        } catch (const lzh::LzhError &e) {
            EXPECT_EQ(e.text(), c.refusal);
        }
        // Only the limit cases have 16 MiB of room. For them nothing may be written, since refusal
        // comes before the first byte. The 1 MiB cases may have written part.
        if (c.room > qint64(kMiB))
            EXPECT_EQ(out.taken, 0);
    }
    // Reading into memory keeps to its limit over all the members.
    QTemporaryDir small;
    // Two members of 1 MiB each.
    const QString two = writeArchive(small, craft::Archive({craft::Spaces("a.mdb", kMiB), craft::Spaces("b.mdb", kMiB)}));
    EXPECT_EQ(lzh::ReadArchive(two, 2 * kMiB).size(), 2);
    // One byte under their 2 MiB total is refused, so the limit covers all members together, not
    // each one.
    EXPECT_THROW(lzh::ReadArchive(two, 2 * kMiB - 1), lzh::LzhError);
}
