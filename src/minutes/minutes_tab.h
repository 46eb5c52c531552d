#pragma once
// One page of the minutes screen's tab control (議案, 出席者, 予算). Each page
// keeps its own grid and answers the screen through this interface: cleared
// with the screen, loaded with a record, saved inside the screen's
// transaction (after the header), told when it is shown, and asked first for
// the function keys that belong to it.

#include <QString>

#include <cstdint>

class QWidget;

namespace kr {

class Database;
class ShownDetailPage;

class MinutesTab {
public:
    enum class SaveOutcome { Nothing, Stored, Refused };
    struct SaveResult {
        SaveOutcome outcome = SaveOutcome::Nothing;
        QString notice;            // why it refused, or why there was nothing to save
        QWidget *box = nullptr;    // where the focus goes back to after a refusal
    };

    virtual ~MinutesTab() = default;
    // The page as the screen's empty new record shows it.
    virtual void clear() = 0;
    // The lines stored for the record.
    virtual void load(int32_t code) = 0;
    // Checks the page without writing: a refusal stops the save before
    // anything is written.
    virtual SaveResult check() { return {}; }
    // Why the page's own save button would store nothing (the page holds no
    // lines); empty when there is something to save.
    virtual QString nothingToSave() const { return {}; }
    // Stores the page's lines under the record's number, inside the screen's
    // transaction; Nothing (with the reason) when the page holds no lines.
    virtual SaveResult save(Database &db, int32_t code) = 0;
    // The page's list as shown, when the page stores one by replacement:
    // the screen's save takes what it stored as shown through it.
    virtual ShownDetailPage *shownDetail() { return nullptr; }
    // The page came to the front.
    virtual void shown() {}
    // A function key pressed anywhere on the screen; true when the page acted.
    virtual bool functionKey(int qtKey) { return false; }
    // A key in one of the page's own controls (its grid, its edit boxes),
    // before the screen's field movement; true when consumed.
    virtual bool fieldKey(QWidget *field, int qtKey) { return false; }
    // One of the page's controls lost the focus; true when the page dealt
    // with it (an edit box hides, what it held already written).
    virtual bool fieldLeft(QWidget *field) { return false; }
};

} // namespace kr
