#include "shown_parts.h"

#include "shared/ui/boundary.h"

#include <QWidget>

namespace kr::members {

void ShownList::take(Database &db, const QString &sql, const Params &params, const QStringList &view)
{
    sql_ = sql;
    params_ = params;
    rows_.take(db, sql, params);
    view_ = view;
}

void ShownList::retake(Database &db)
{
    if (rows_.taken())
        rows_.take(db, sql_, params_);
}

void ShownList::retake(Database &db, const QStringList &view)
{
    retake(db);
    view_ = view;
}

void ShownList::clear()
{
    sql_.clear();
    params_.clear();
    rows_.clear();
    view_.clear();
}

void ShownList::refuseChangedElsewhere(Database &db, const QString &caption, QWidget *box) const
{
    if (!rows_.stillStored(db))
        throw RefusedInput(ChangedElsewhereNotice(caption), box);
}

// ---------------------------------------------------------------- a member's own row

QList<QWidget *> MemberSideRow::boxes() const
{
    QList<QWidget *> out;
    for (const FieldBinding &f : fields_)
        out.append(f.box);
    return out;
}

void MemberSideRow::takeStored(Database &db, int32_t kaiinNo)
{
    Recordset rs(db, QStringLiteral("SELECT * FROM %1 WHERE KaiinNo=?").arg(table_), {Value(kaiinNo)});
    stored_ = !rs.eof();
    if (stored_) {
        shown_.take(rs, boxes());
        return;
    }
    // Blank boxes: a row another workstation's first save stores meanwhile
    // holds what was shown wherever it left its boxes blank too.
    shown_.takeNone(rs, fields_);
}

void MemberSideRow::show(Database &db, int32_t kaiinNo)
{
    {
        Recordset rs(db, QStringLiteral("SELECT * FROM %1 WHERE KaiinNo=?").arg(table_), {Value(kaiinNo)});
        if (rs.eof())
            ClearFields(fields_);
        else
            ShowFields(rs, fields_);
    }
    takeStored(db, kaiinNo);
}

void MemberSideRow::showStored(Database &db, int32_t kaiinNo)
{
    if (shown_.empty())
        return;
    Recordset rs(db, QStringLiteral("SELECT * FROM %1 WHERE KaiinNo=?").arg(table_), {Value(kaiinNo)});
    if (rs.eof())
        return;
    stored_ = true;
    shown_.showStored(rs, fields_);
}

void MemberSideRow::clear()
{
    shown_.clear();
    stored_ = false;
}

bool MemberSideRow::save(Database &db, int32_t kaiinNo)
{
    // A text stored longer than its column (an older file) is refused
    // naming its box whether it was typed into or not, as on every tab of
    // the card, so that the office meets every such text alike.
    QList<TextIntoColumn> texts;
    for (const FieldBinding &f : fields_)
        if (f.kind == FieldKind::Text)
            texts.append({f.column, f.box, f.caption});
    RefuseTextLongerThanColumn(db, table_, texts);
    const bool shown = !shown_.empty();
    if (shown && !shown_.changed(boxes()))
        return false;   // nothing typed here: the stored row stays as it is
    Recordset rs(db, QStringLiteral("SELECT * FROM %1 WHERE KaiinNo=?").arg(table_), {Value(kaiinNo)});
    if (rs.eof()) {
        if (shown && stored_) {
            // Removed elsewhere since it was shown: named by the first box typed into.
            for (const FieldBinding &f : fields_) {
                if (!shown_.changed(f))
                    continue;
                const QString name = !f.caption.isEmpty() ? f.caption
                                   : f.box && !f.box->accessibleName().isEmpty() ? f.box->accessibleName()
                                                                                 : f.column;
                throw RefusedInput(ChangedElsewhereNotice(name), f.box);
            }
        }
        // The row's first save holds every box.
        rs.addNew();
        rs.setField(QStringLiteral("KaiinNo"), Value(kaiinNo));
        WriteFieldsOrRefuse(rs, fields_);
        rs.update();
        rs.close();
        takeStored(db, kaiinNo);
        return true;
    }
    rs.edit();
    WriteFieldsOrRefuse(rs, fields_, shown ? &shown_ : nullptr);
    rs.update();
    if (shown)
        shown_.written(rs);
    else
        takeStored(db, kaiinNo);
    return true;
}

} // namespace kr::members
