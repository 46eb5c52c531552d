#pragma once
// A fresh encrypted database in a temporary folder, made from db/schema.sql and
// installed as the program's database for the test; the settings read from it
// and changed with it are put back as they were when it goes.

#include "shared/db/database.h"
#include "support/program_state.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kr::test {

class TempDb {
public:
    // The folder gets the working folders too; the current directory is not changed.
    TempDb();
    ~TempDb();
    TempDb(const TempDb &) = delete;
    TempDb &operator=(const TempDb &) = delete;

    Database &db() { return *db_; }
    QString dir() const { return dir_.path(); }
    QString path() const;            // KR.MDB
    // A raw 256-bit key as KR.key holds: opens without the slow key derivation.
    static QByteArray key() { return QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"); }
    // A second connection to the same file, as another workstation would open it.
    std::unique_ptr<Database> openAnother() const;

private:
    SavedSettings settings_;
    QTemporaryDir dir_;
    Database *db_ = nullptr;
};

// A test with a fresh database of its own, installed as kr::Db.
class DbTest : public ::testing::Test {
protected:
    void exec(const QString &sql, const Params &p = {}) { tdb.db().exec(sql, p); }
    TempDb tdb;
};

// Changes the current directory for a scope (screens find files relative to it).
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const QString &dir);
    ~ScopedCurrentDir();

private:
    QString old_;
};

// Writes a two-row postal directory in the KEN_ALL layout (CP932) into dir and
// returns its path: 060-0000 札幌市中央区 and 100-0001 千代田区千代田.
QString WriteSampleKenAll(const QString &dir);

} // namespace kr::test
