#pragma once
// The stored rows of one list as a screen showed them (a member's sections,
// a roster, a minutes' attendees). A screen that lets the user edit a list
// and writes it back later keeps them, so that a save touches the list only
// when the user changed it, and only while the stored rows are still the
// ones shown: a row another workstation added, changed or removed meanwhile
// is not overwritten or put back without a word.
//
// The rows are read by the query that filled the screen, kept with that
// query, and read again by it inside the save's transaction, so that nothing
// can change between the comparison and the write. The first keyColumns
// columns of the query name a row; the rest are its values.

#include "shared/db/database.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kr {

class ShownRows {
public:
    using Row = QList<Value>;

    // Reads the rows of sql now, as the screen shows them.
    void take(Database &db, const QString &sql, const Params &params = {}, int keyColumns = 1);
    void clear();
    // Reads the rows again with the same query and takes them as shown:
    // after the screen's own save, inside its transaction, so that what the
    // save wrote is no change made elsewhere at the next save.
    void takeAgain(Database &db);
    bool taken() const { return taken_; }
    const QList<Row> &rows() const { return rows_; }
    // The shown row named by key (its key columns first), when there is one.
    std::optional<Row> row(const Row &key) const;

    // Whether the stored list, read again, is still the one shown, row for
    // row and in the same order. A list never taken counts as unchanged.
    bool stillStored(Database &db) const;

    // What became of one shown row since it was shown.
    enum class Elsewhere { Unchanged, Changed, Deleted };
    struct RowElsewhere {
        Row key;
        Elsewhere what = Elsewhere::Unchanged;
    };
    // The first of the keys whose stored row is no longer the one shown
    // (changed or gone), in the order given; nullopt when every one is as
    // shown. A key that was not shown counts as unchanged: a row this
    // screen adds is checked by the table's own keys.
    std::optional<RowElsewhere> firstChangedElsewhere(Database &db, const QList<Row> &keys) const;

    // The stored row of key read again and taken as shown, for a row the
    // screen has just written itself (inside the save's transaction): added
    // when it was not shown, dropped when it is no longer stored. The other
    // rows stay as they were shown.
    void retakeRow(Database &db, const Row &key);

private:
    QString sql_;
    Params params_;
    int keyColumns_ = 1;
    bool taken_ = false;
    QList<Row> rows_;
    QHash<QString, int> byKey_;   // key text → index in rows_

    QList<Row> read(Database &db) const;
    QString keyText(const Row &row) const;
};

// "「caption」の%2行目は他の端末で変更されています。表示し直してから入力してください。"
QString RowChangedElsewhereNotice(const QString &caption, int row);
// "「caption」の%2行目は他の端末で削除されています。表示し直してから入力してください。"
QString RowDeletedElsewhereNotice(const QString &caption, int row);
// "「caption」の%2行目は他の端末が使用中のため保存できませんでした。しばらくしてからやり直してください。"
QString RowLockedNotice(const QString &caption, int row);

} // namespace kr
