#pragma once
// The history viewer: one dated history of a member or an assistant, newest
// first, read only. Shown without waiting; it stays open when the member
// card closes, and a later init replaces what it lists.

#include "shared/ui/form.h"

namespace kr {

class FlexGrid;

class Rireki_frm : public Form {
    Q_OBJECT
public:
    // The one viewer, made on first use.
    static Rireki_frm &instance();
    // The open viewer, or null.
    static Rireki_frm *current();

    // kind: KaiinHenkou, KaiinTorikesi, KaiinHaigyou, HojoSechi, HojoHenkou,
    // HojoHaisi or SeikyuNo; key: the member number or assistant code as typed.
    void init(const QString &kind, const QString &key);
    using Form::init;

    QLabel *Title = nullptr;
    FlexGrid *List = nullptr;
    QLabel *message = nullptr;

private:
    Rireki_frm();
    QString kind_;
    QString key_;
    void ListHead();
    void ListDisp();
};

} // namespace kr
