#pragma once
// 専門部会・役員: the member's sections taken from their code table, and the
// officer posts edited in their grid (a list of posts over the post cell, a
// box over the others; "×" in the first column leaves a post out at the
// save). The registration date of the basic tab is shown at the top.

#include "card_page.h"
#include "code_lists.h"

namespace kr::members {

class SectionsPage : public CardPage {
public:
    explicit SectionsPage(Kaiin_frm &card) : CardPage(card, CardTab::Sections) {}

    void build(QWidget *page) override;
    void clear() override;
    void load(const Recordset &member, int32_t kaiinNo) override;
    SaveResult save(SaveMode mode) override;
    void saveEnded(bool committed) override;
    bool isEditor(const QWidget *field) const override;
    bool editorKey(QWidget *field, int key) override;

private:
    CodeListPair sections_{CodeList::Bukai};
    // The posts as the grid showed them.
    ShownList posts_;
    struct Shown {
        ShownList sections, posts;
    };
    SaveRollback<Shown> rollback_;

    // ---- officer posts
    void YakuinHead();
    void YakuinDisp(int32_t kaiinNo);
    QList<OfficerPost> postsOnGrid(QList<int> *rows = nullptr) const;   // rows: the grid row of each
    QStringList postsView() const;
    void YakuinBoxShow();
    void YakuincboxShow();
    void yakuinClick();
    bool yakuinBoxKey(int key);
    bool yakuinComboKey(int key);
    // What the box and the list hold, into the current cell as Enter writes
    // it, without Enter's move.
    void writeYakuinBox();
    void writeYakuinCombo();
};

} // namespace kr::members
