#include "hojo_page.h"

#include "shared/ui/listing_labels.h"
#include "shared/dates/dates.h"
#include "card_layout.h"

#include "members/queries/assistants.h"
#include "members/queries/member_queries.h"
#include "members/rules/member_rules.h"
#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/number_box.h"
#include "shared/ui/boundary.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/interaction.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"

#include <QLineEdit>
#include <QPushButton>

namespace kr::members {

namespace {

// In the order the save writes them.
const QList<DatedEntry> &assistantEntries()
{
    static const QList<DatedEntry> entries = {
        {HistoryKind::HojoSechi, {87}, DatedEntry::kNoReason, nullptr, EdaRule::Fixed, 1, {"設置年月日"}},
        {HistoryKind::HojoSechi, {80}, DatedEntry::kNoReason, nullptr, EdaRule::Fixed, 2, {"発行年月日"}},
        {HistoryKind::HojoHenkou, {94}, 97, &Kaiin_frm::sHenkouNo, EdaRule::Label, 0, {"変更年月日"}},
        {HistoryKind::HojoHaisi, {98}, 101, &Kaiin_frm::sHaisiNo, EdaRule::Label, 0, {"廃止年月日"}},
        {HistoryKind::HojoKosin, {90}, 93, &Kaiin_frm::sKosinNo, EdaRule::Fixed, 1, {"有効年月日"}},
    };
    return entries;
}

// The columns of the assistant's row that its boxes show, by box. The
// management number is the member's (the header's box).
struct AssistantColumn {
    const char *column;
    QList<int> boxes;
};
const AssistantColumn kAssistantColumns[] = {
    {"KanriNo", {0}}, {"Kana", {30}},  {"Namae", {31}}, {"yubin", {32}}, {"Addr1", {33}},
    {"Addr2", {34}},  {"Addr3", {35}}, {"Tel", {36}},   {"Fax", {37}},   {"BirthDay", {73, 74, 75}},
};

// Why the history grid stores (`verb` 保存) or deletes (削除) nothing
// while the code box holds another text than the code of the assistant whose
// history it lists: the rows are his, never another's typed over him.
QString listedForAnotherNotice(int32_t listed, const QString &typed, const QString &verb)
{
    const QString holds = typed.trimmed().isEmpty() ? QStringLiteral("コードが入力されていません。")
                                                    : QStringLiteral("コードには「%1」が入力されています。").arg(typed);
    return QStringLiteral("一覧は補助者コード%1の履歴ですが、%2\n%3しませんでした。コードを%1に戻すか、"
                          "Enterで表示し直して下さい。")
        .arg(QString::number(listed), holds, verb);
}

// Why the tab's save writes nothing while the code box names another stored
// assistant of the member than the one its boxes show.
QString shownForAnotherNotice(int32_t shown, const QString &typed)
{
    return QStringLiteral("表示されているのは補助者コード%1の補助者ですが、コードには「%2」が入力されています。\n"
                          "保存しませんでした。コードを%1に戻すか、Enterで表示し直して下さい。")
        .arg(QString::number(shown), typed);
}

} // namespace

void HojoPage::build(QWidget *page)
{
    Kaiin_frm &c = card_;
    CardLayout lay(c, page, tab());
    lay.textBox("コード", 29, 150, CardRow(0), 1200);
    lay.lookup(1, 2800, CardRow(0));
    lay.textBox("ﾌﾘｶﾞﾅ", 30, 150, CardRow(1), 3500);
    lay.textBox("名前", 31, 150, CardRow(2), 3500);
    lay.textBox("〒", 32, 150, CardRow(3), 1000);
    lay.lookup(18, 2600, CardRow(3));
    // The three lines of the address are named each with its number.
    lay.textBox("住所", 33, 150, CardRow(4), 4000, QStringLiteral("住所1"));
    lay.textBox(nullptr, 34, 150, CardRow(5), 4000, QStringLiteral("住所2"));
    lay.textBox(nullptr, 35, 150, CardRow(6), 4000, QStringLiteral("住所3"));
    lay.textBox("電話", 36, 150, CardRow(7), 1700);
    lay.textBox("ファックス", 37, 150, CardRow(8), 1700);
    lay.dateBoxes("誕生日", 73, 150, CardRow(9), DateKind::Happening, NotDateNotice);
    c.sHojonenrei = lay.valueLabel({4150, CardRow(9) + 30, 500, 285});
    ui::DeclareLookedUpLabel(c.sHojonenrei, {qobject_cast<QLineEdit *>(c.boxWidget(73)), qobject_cast<QLineEdit *>(c.boxWidget(74)),
                                             qobject_cast<QLineEdit *>(c.boxWidget(75))});
    lay.label(QStringLiteral("歳"), {4700, CardRow(9) + 30, 300, 285});
    lay.dateBoxes("設置年月日", 87, 6100, CardRow(0), DateKind::Happening, NotDateNotice);
    lay.dateBoxes("発行年月日", 80, 6100, CardRow(1), DateKind::Happening, NotDateNotice);
    lay.dateBoxes("有効年月日", 90, 6100, CardRow(2), DateKind::Ahead, NotDateNotice);
    lay.textBox("更新事由", 93, 6100, CardRow(3), 4200);
    lay.dateBoxes("変更年月日", 94, 6100, CardRow(4), DateKind::Happening, NotDateNotice);
    lay.textBox("変更事由", 97, 6100, CardRow(5), 4200);
    lay.dateBoxes("廃止年月日", 98, 6100, CardRow(6), DateKind::Happening, NotDateNotice);
    lay.textBox("廃止事由", 101, 6100, CardRow(7), 4200);
    c.sKosinNo = lay.edaLabel(9950, CardRow(2));
    c.sHenkouNo = lay.edaLabel(9950, CardRow(4));
    c.sHaisiNo = lay.edaLabel(9950, CardRow(6));
    lay.lookup(4, 10450, CardRow(2));
    lay.lookup(5, 10450, CardRow(4));
    lay.lookup(6, 10450, CardRow(6));
    c.sTitle = lay.caption(QString(), 6100, CardRow(8), 3000);
    c.ListHojo = lay.grid({6100, CardRow(8) + 330, 5800, 1500});
    c.tBox = c.addTextBox({0, 0, 600, 300}, -1, {.in = page});
    c.cmdHojoLeft = lay.button(QStringLiteral("←　前へ"), {150, CardRow(11), 1400, 400});
    c.cmdHojoRight = lay.button(QStringLiteral("次へ →"), {1650, CardRow(11), 1400, 400});
    c.cmdHojoDel = lay.button(QStringLiteral("補助者削除"), {3150, CardRow(11), 1700, 400});
    c.cmdHojoSave = lay.saveButton("補助者保存");
    // The member an assistant was chosen under: never shown.
    c.eHojo = new QLineEdit(&c);
    c.eHojo->setReadOnly(true);
    c.eHojo->hide();

    HistoryGridDesign design{
        .kinds = {{"", "", std::nullopt, {"年月日", "事　由"}},
                  {"HojoSechi", "補助者設置履歴", HistoryKind::HojoSechi, {"設置日", "設置事由"}, false},
                  {"HojoKosin", "補助者更新履歴", HistoryKind::HojoKosin, {"更新日", "更新事由"}},
                  {"HojoHenkou", "補助者変更履歴", HistoryKind::HojoHenkou, {"変更日", "変更事由"}},
                  {"HojoHaisi", "補助者廃止履歴", HistoryKind::HojoHaisi, {"廃止日", "廃止事由"}}},
        .emptyArg = QString(),
        .imeByColumnOnly = true,
        .deleteNeedsDate = true,
    };
    for (const AssistantColumn &col : kAssistantColumns)
        if (col.boxes.size() == 1 && col.boxes[0] != 0)
            DeclareTextSave(c.ebox(col.boxes[0]), {.column = QStringLiteral("Hojo.") + QLatin1String(col.column),
                                                   .keys = {Qt::Key_F10}, .buttons = {c.cmdHojoSave},
                                                   .storedWith = {c.ebox(31)}});
    // A reason goes into its history with the date beside it (its year box).
    for (const auto &[box, table] : {std::pair{93, "HojoKosinData"}, {97, "HojoHenkouData"}, {101, "HojoHaisiData"}})
        DeclareTextSave(c.ebox(box), {.column = QLatin1String(table) + QStringLiteral(".Riyuu"), .keys = {Qt::Key_F10},
                                      .buttons = {c.cmdHojoSave}, .storedWith = {c.ebox(31), c.ebox(box - 3)}});
    // The grid lists the assistant the code box names as it lists: that code
    // is remembered, its rows his whatever is typed over the box afterwards.
    makeGrid(c.ListHojo, c.tBox, c.sTitle, std::move(design),
             [this] { return gridOwner_ = ReadMemberNumber(text(29)).value; });
    // Empty: the next code is proposed.
    DeclareNumberBox(c.ebox(29), {.caption = QStringLiteral("コード"), .rule = CodeRule(), .blank = BlankNumber::Nothing});
    c.connectCommand(c.cmdHojoLeft, &QPushButton::clicked, [this] { browseAssistant(false); });
    c.connectCommand(c.cmdHojoRight, &QPushButton::clicked, [this] { browseAssistant(true); });
    c.connectCommand(c.cmdHojoDel, &QPushButton::clicked, [this] { HojoDel(); });
}

void HojoPage::clear()
{
    card_.sHojonenrei->clear();
    pendingTakeover_.reset();
    for (QLabel *l : {card_.sKosinNo, card_.sHenkouNo, card_.sHaisiNo})
        l->clear();
    grid().empty();
    CurHojoCode = NextHojoCode(db(), KaikeiYear);
    card_.eHojo->clear();
    shownAssistant_.clear();
    entriesShown_ = QList<ShownList>(assistantEntries().size());
    entriesOwner_ = 0;
}

QList<QWidget *> HojoPage::assistantBoxes() const
{
    QList<QWidget *> boxes{card_.boxWidget(29)};
    for (const AssistantColumn &c : kAssistantColumns)
        for (int b : c.boxes)
            boxes.append(card_.boxWidget(b));
    return boxes;
}

void HojoPage::load(const Recordset &, int32_t)
{
    // Nothing of a member shows here until an assistant is loaded by its code.
}

void HojoPage::shown()
{
    if (card_.ebox(29)->text().isEmpty()) {
        const auto code = NextHojoCode(db(), KaikeiYear);
        if (!code) {
            AlertBox(AssistantCodesFullNotice());
            return;
        }
        card_.ebox(29)->setText(QString::number(*code));
    }
    SelectAllText(card_.ebox(29));
}

void HojoPage::enterWork(const CardField &f)
{
    switch (f.enter) {
    case OnEnter::AssistantLoad:
        HojoDisp();
        break;
    case OnEnter::AssistantDate:
        if (const auto d = dateOfGroup(f.target))
            fillDates(90, YearsLater(*d, kAssistantValidYears));
        break;
    case OnEnter::Age:
        if (dateOfGroup(f.target))
            ui::ShowLookedUp(card_.sHojonenrei, ageOfGroup(f.target));
        break;
    case OnEnter::AddressTwoLines:
    case OnEnter::AddressOneLine:
        fillAddress(f);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the assistant shown

bool HojoPage::searchAssistant()
{
    const MemberNumber n = ReadTypedMemberNumber(text(1));
    if (n.check == NumberCheck::Missing)
        return false;
    if (n.check == NumberCheck::TooLarge)
        throw RefusedInput(TooLargeNotice(QStringLiteral("会員番号")), card_.ebox(1));
    if (n.check == NumberCheck::Bad)
        throw RefusedInput(BadMemberNumberNotice(), card_.ebox(1));
    // The dialog gets the number as read, never the box's text.
    HelpKanji_frm &help = HelpKanji_frm::instance();
    help.init(QStringLiteral("Hojo"), QString::number(n.value));
    ui::ExecModal(help);
    if (!help.Selected)
        return false;
    card_.ebox(29)->setText(help.SelCode);
    return true;
}

bool HojoPage::pickAssistant()
{
    card_.eHojo->clear();
    if (!searchAssistant())
        return false;
    card_.eHojo->setText(QString::number(memberNo()));
    return true;
}

bool HojoPage::assistantIsOwn(int32_t code)
{
    const auto member = AssistantMember(db(), code);
    return !member || *member == memberNo();
}

void HojoPage::showEntries(int32_t code)
{
    entriesShown_ = QList<ShownList>(assistantEntries().size());
    entriesOwner_ = code;
    for (int i = 0; i < assistantEntries().size(); ++i) {
        const DatedEntry &e = assistantEntries()[i];
        if (e.kind == HistoryKind::HojoSechi)
            ShowEntry(card_, e, HistoryByEda(db(), e.kind, code, e.fixedEda));
        else
            ShowEntry(card_, e, LatestHistory(db(), e.kind, code));
        TakeEntry(card_, e, code, entriesShown_[i]);
    }
}

void HojoPage::proposeValidUntil()
{
    if (!text(90).isEmpty() && !text(91).isEmpty() && !text(92).isEmpty())
        return;
    const bool changeFilled = !text(94).isEmpty() && !text(95).isEmpty() && !text(96).isEmpty();
    fillDates(90, AssistantValidUntilDefault(changeFilled, dateOfGroup(94), dateOfGroup(87)));
}

void HojoPage::recalcValidUntil(QDate change, int32_t code, bool byGrid)
{
    const auto latest = LatestHistory(db(), HistoryKind::HojoKosin, code);
    const auto valid = ValidUntilAfterChange(change, latest ? latest->dates.value(0) : std::nullopt);
    if (!valid)
        return;
    const int kosin = int(assistantEntries().size()) - 1;
    const DatedEntry &e = assistantEntries()[kosin];
    const bool shown = code == entriesOwner_;
    if (shown)
        refuseEntryChangedElsewhere(e, entriesShown_[kosin], code);
    if (byGrid && (!shown || EntryTyped(card_, e, entriesShown_[kosin]))) {
        // Stored from the grid while the renewal entry holds typing not yet
        // stored (or stands for another assistant): the renewal row is set
        // now, its reason as stored (empty for a row it makes). An entry
        // shown for this assistant shows it where the office left it alone,
        // a date by its three boxes together and the reason, and takes that
        // as shown; what it typed stays for the tab's save.
        const bool stored = HistoryByEda(db(), HistoryKind::HojoKosin, code, 1).has_value();
        SaveHistory(db(), HistoryKind::HojoKosin, code,
                    {.eda = 1, .rule = EdaRule::Fixed, .dates = {valid},
                     .reason = stored ? std::nullopt : std::optional<QString>(QString())});
        if (shown)
            ShowWrittenBesideTyping(card_, e, HistoryByEda(db(), HistoryKind::HojoKosin, code, 1), entriesShown_[kosin]);
        recordWrittenBesideGrid(HistoryKind::HojoKosin, code, 1);
        return;
    }
    if (!byGrid && shown && EntryTyped(card_, e, entriesShown_[kosin])) {
        // The tab's save, the renewal entry typed into: it is stored in its
        // own turn, the new date only where its boxes were left alone, the
        // date whole.
        if (EntryDateLeftAlone(card_, e, 0, entriesShown_[kosin]))
            fillDates(90, valid);
        return;
    }
    // The renewal's reason goes with it, whole or not at all.
    RefuseTextLongerThanColumn(db(), QStringLiteral("HojoKosinData"), {{QStringLiteral("Riyuu"), card_.boxWidget(93)}});
    card_.sKosinNo->setText(QStringLiteral("0"));
    fillDates(90, valid);
    SaveHistory(db(), HistoryKind::HojoKosin, code,
                {.eda = 1, .rule = EdaRule::Fixed, .dates = {valid}, .reason = text(93)});
    if (shown)
        TakeEntry(card_, e, code, entriesShown_[kosin]);
    recordWrittenBesideGrid(HistoryKind::HojoKosin, code, 1);
}

void HojoPage::HojoDisp()
{
    QLineEdit *codeBox = card_.ebox(29);
    // A code chosen under another member than the one typed now: taken over
    // at the next save.
    QString oldCode;
    const double chosenUnder = ValDigits(card_.eHojo->text());
    if (chosenUnder != 0 && chosenUnder != memberNo()) {
        oldCode = text(29);
        codeBox->clear();
    }
    pendingTakeover_.reset();
    auto fresh = [codeBox] {
        const auto code = NextHojoCode(db(), KaikeiYear);
        if (!code)
            throw RefusedInput(AssistantCodesFullNotice(), codeBox);
        return *code;
    };
    if (text(29).isEmpty())
        codeBox->setText(QString::number(fresh()));
    // What is no code ("12-3", "2.5", letters) is refused, never read as another code.
    const MemberNumber code{NumberCheck::Ok, int32_t(ReadNumberBox(codeBox).value_or(0))};
    const MemberNumber old = ReadMemberNumber(oldCode);
    const int32_t shown = old.check == NumberCheck::Ok ? old.value : code.value;
    CurHojoCode = code.value;
    const Recordset row = LiveAssistantRow(db(), shown);
    const std::optional<Assistant> a = row.eof() ? std::nullopt : std::optional<Assistant>(AssistantOfRow(row));
    shownAssistant_.clear();
    for (int b : {30, 31, 32, 33, 34, 35, 36, 37, 73, 74, 75})
        setText(b, QString());
    card_.sHojonenrei->clear();
    if (!a) {
        codeBox->setText(QString::number(fresh()));
    } else {
        if (old.check == NumberCheck::Ok) {
            card_.eHojo->clear();
            pendingTakeover_ = std::make_pair(a->code, a->kaiinNo);
        } else {
            codeBox->setText(QString::number(a->code));
        }
        setText(30, TrimBlanks(a->kana));
        setText(31, TrimBlanks(a->namae));
        setText(32, TrimBlanks(a->yubin));
        setText(33, TrimBlanks(a->addr1));
        setText(34, TrimBlanks(a->addr2));
        setText(35, TrimBlanks(a->addr3));
        setText(36, TrimBlanks(a->tel));
        setText(37, TrimBlanks(a->fax));
        if (a->birthDay) {
            fillDates(73, a->birthDay);
            ui::ShowLookedUp(card_.sHojonenrei, ageOfGroup(73));
        }
        // The member's own assistant is saved into its row; one of another
        // member is stored as a new row of this one.
        if (old.check != NumberCheck::Ok && a->kaiinNo == memberNo())
            shownAssistant_.take(row, assistantBoxes());
    }
    grid().empty();
    // The entries of the code now in the box: a fresh code shows none.
    showEntries(ReadMemberNumber(text(29)).value);
    proposeValidUntil();
}

void HojoPage::browseAssistant(bool next)
{
    grid().empty();
    const int32_t from = CurHojoCode.value_or(0);
    const auto code = NeighbourAssistant(db(), memberNo(), from, next);
    if (code) {
        card_.ebox(29)->setText(QString::number(*code));
    } else {
        const auto fresh = NextHojoCode(db(), KaikeiYear);
        if (!fresh)
            throw RefusedInput(AssistantCodesFullNotice(), card_.ebox(29));
        card_.ebox(29)->setText(QString::number(*fresh));
    }
    card_.eHojo->clear();
    HojoDisp();
}

void HojoPage::HojoDel()
{
    // A code that names none of the member's assistants has nothing to
    // delete: said before any question.
    const MemberNumber code = ReadMemberNumber(text(29));
    if (code.check != NumberCheck::Ok || AssistantMember(db(), code.value) != std::optional<int32_t>(memberNo())) {
        AlertBox(QStringLiteral("登録されていません。"));
        return;
    }
    const QString question = QStringLiteral("コード : ") + text(29) + QStringLiteral("\r\n") + text(31)
                           + QStringLiteral("\r\nを削除してよろしいですか？");
    if (ui::MsgBox(question, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")) != ui::MsgOk)
        return;
    MarkAssistant(db(), code.value, memberNo(), 1);
    // Deleted here: a later save writes the boxes into the row as before.
    shownAssistant_.clear();
}

// ---------------------------------------------------------------- save

CardPage::SaveResult HojoPage::save(SaveMode mode)
{
    if (TrimBlanks(text(31)).isEmpty()) {
        // F10 with no assistant on the tab stores none, silently; the tab's
        // own button says why it stored nothing.
        if (mode == SaveMode::All)
            return {};
        return SaveResult::refused(QStringLiteral("補助者の名前が入力されていません。"), card_.ebox(31));
    }
    if (auto r = shownMemberRefusal())
        return *r;
    // Empty boxes keep the stored birth date; a typed one that is no date
    // would leave the stored one standing behind the boxes: refused, as the
    // tab's other dates are.
    const BoxesDate birth = ReadDateBoxes(text(73), text(74), text(75));
    if (birth.state == BoxesState::NotDate)
        return SaveResult::refused(NotDateNotice(QStringLiteral("誕生日")), card_.ebox(73));
    QLineEdit *codeBox = card_.ebox(29);
    const TypedNumber typedCode = CheckNumberBox(codeBox);
    if (!typedCode.ok())
        return SaveResult::refused(NumberBoxNotice(*NumberBoxSpecOf(codeBox), typedCode.fault), codeBox);
    MemberNumber code{typedCode.whole == 0 ? NumberCheck::Missing : NumberCheck::Ok, int32_t(typedCode.whole)};
    // The boxes are those of the assistant shown: another of the member's
    // stored assistants typed over his code without Enter is not written
    // over with them.
    if (!shownAssistant_.empty()) {
        const int32_t shownCode = int32_t(NullToZero(shownAssistant_.row().value(QStringLiteral("Code"))).toInt64());
        if (code.value != shownCode && AssistantMember(db(), code.value) == std::optional<int32_t>(memberNo()))
            return SaveResult::refused(shownForAnotherNotice(shownCode, text(29)), codeBox);
    }
    if (code.check == NumberCheck::Missing) {
        const auto fresh = NextHojoCode(db(), KaikeiYear);
        if (!fresh)
            return SaveResult::refused(AssistantCodesFullNotice(), card_.ebox(29));
        code.value = *fresh;
        card_.ebox(29)->setText(QString::number(*fresh));
    }
    // Every text stored whole or refused naming its box, before anything is
    // written: an address stored longer than its box and edited is no
    // address cut behind the office's back. The management number is the
    // member's, as his own row holds it (shownMemberRefusal found it there).
    QList<TextIntoColumn> texts;
    for (const AssistantColumn &c : kAssistantColumns)
        if (c.boxes.size() == 1 && c.boxes.first() != 0)
            texts.append({QLatin1String(c.column), card_.boxWidget(c.boxes.first())});
    if (const auto refusal = TextLongerThanColumn(db(), QStringLiteral("Hojo"), texts))
        return SaveResult::refused(refusal->reason, refusal->box);
    // The management number his, as his row stores it (blanks and all):
    // the assistant is joined to him on it.
    const QString kanri = storedKanriNo().toString();
    Assistant a{.code = code.value, .kaiinNo = memberNo(), .kanriNo = kanri, .kana = text(30),
                .namae = text(31), .yubin = text(32), .addr1 = text(33), .addr2 = text(34),
                .addr3 = text(35), .tel = text(36), .fax = text(37),
                .birthDay = birth.date};
    // Into the assistant shown (this code of this member) only the columns
    // of the boxes the user changed are written. The management number
    // follows the member's: written also where the row shown had another.
    const ShownRow &shownRow = shownAssistant_.row();
    const bool asShown = !shownAssistant_.empty()
                         && NullToZero(shownRow.value(QStringLiteral("Code"))).toInt64() == code.value
                         && NullToZero(shownRow.value(QStringLiteral("KaiinNo"))).toInt64() == memberNo();
    ShownAssistant shown;
    shown.row = &shownRow;
    auto boxesOf = [this](const AssistantColumn &c) {
        QList<QWidget *> boxes;
        for (int b : c.boxes)
            boxes.append(card_.boxWidget(b));
        return boxes;
    };
    for (const AssistantColumn &c : kAssistantColumns) {
        const QString column = QLatin1String(c.column);
        const bool otherNumber = column == QLatin1String("KanriNo")
                                 && kanri != shownRow.value(column).toString();
        if (shownAssistant_.changed(boxesOf(c)) || otherNumber)
            shown.changed.append(column);
    }
    beforeSave_ = shownAssistant_;
    const AssistantSaved saved = SaveAssistant(db(), a, KaikeiYear, asShown ? &shown : nullptr);
    if (saved.gone)
        return SaveResult::refused(QStringLiteral("データが異常です。"), card_.ebox(29));
    if (!saved.changedElsewhere.isEmpty()) {
        // Nothing of the save is stored (the card's transaction is rolled
        // back) and the typing stays.
        for (const AssistantColumn &c : kAssistantColumns)
            if (saved.changedElsewhere.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0) {
                QWidget *box = card_.boxWidget(c.boxes.first());
                throw RefusedInput(ChangedElsewhereNotice(box->accessibleName()), box);
            }
        throw RefusedInput(ChangedElsewhereNotice(saved.changedElsewhere), card_.ebox(29));
    }
    if (saved.code == 0)
        return SaveResult::refused(AssistantCodesFullNotice(), card_.ebox(29));
    // What was stored counts as shown for the next save: the columns written
    // into the row shown, or the whole row stored anew.
    if (asShown) {
        for (const AssistantColumn &c : kAssistantColumns)
            if (saved.written.contains(QLatin1String(c.column)))
                shownAssistant_.noteWrite(QLatin1String(c.column), boxesOf(c));
        shownAssistant_.written(LiveAssistantRow(db(), saved.code));
    } else {
        const Recordset row = LiveAssistantRow(db(), saved.code);
        if (!row.eof() && NullToZero(row[QStringLiteral("KaiinNo")]).toInt64() == memberNo())
            shownAssistant_.take(row, assistantBoxes());
        else
            shownAssistant_.clear();
    }
    SaveResult out = SaveResult::stored();
    QStringList renumbered;
    if (saved.renumbered) {
        card_.ebox(29)->setText(QString::number(saved.code));
        // The entries are the new assistant's own: none of them is stored yet.
        for (QLabel *l : {card_.sKosinNo, card_.sHenkouNo, card_.sHaisiNo})
            l->clear();
        renumbered.append(QStringLiteral("マスターは、No.") + text(29) + QStringLiteral("で登録しました。"));
    }
    CurHojoCode = saved.code;
    // The assistant taken over leaves its old member only now, and only
    // while it is still his live assistant as the tab showed it.
    if (pendingTakeover_ && !TakeOverAssistant(db(), pendingTakeover_->first, pendingTakeover_->second))
        throw RefusedInput(QStringLiteral("データが異常です。"), card_.ebox(29));
    // The entries of the code the boxes showed them for, or all of them for
    // an assistant stored under a new code.
    saveEntries(out, saved.code, saved.renumbered || saved.code != entriesOwner_);
    out.notes += renumbered;
    return out;
}

void HojoPage::saveEntries(SaveResult &out, int32_t code, bool fresh)
{
    entriesRollback_.begin({entriesShown_, entriesOwner_});
    gridSaveBegun();
    storeEntries(assistantEntries(), fresh ? nullptr : &entriesShown_, code, out, [&](int i, int16_t eda) {
        const DatedEntry &e = assistantEntries()[i];
        if (!fresh)
            TakeEntry(card_, e, code, entriesShown_[i]);
        // The grid's row of the record shows it as stored: the tab's own write.
        recordWrittenBesideGrid(e.kind, code, eda);
        // A change stored sets the renewal entry, before that entry's turn.
        if (e.kind == HistoryKind::HojoHenkou)
            recalcValidUntil(*dateOfGroup(94), code, false);
    });
    // An assistant under a new code shows its entries as stored now.
    if (fresh) {
        entriesOwner_ = code;
        for (int i = 0; i < assistantEntries().size(); ++i)
            TakeEntry(card_, assistantEntries()[i], code, entriesShown_[i]);
    }
}

void HojoPage::saveEnded(bool committed)
{
    const bool saved = committed && beforeSave_;
    if (!committed && beforeSave_)
        shownAssistant_ = *beforeSave_;
    beforeSave_.reset();
    if (saved)
        showStoredAssistant();
    std::pair<QList<ShownList>, int32_t> entries{entriesShown_, entriesOwner_};
    entriesRollback_.end(committed, entries);
    entriesShown_ = entries.first;
    entriesOwner_ = entries.second;
    gridSaveEnded(committed);
}

std::optional<HistoryGridPage::BesideEntry> HojoPage::entryBeside(HistoryKind kind)
{
    // The entries stand for the assistant they were shown for.
    if (entriesOwner_ == 0 || entriesShown_.size() != assistantEntries().size())
        return std::nullopt;
    for (int i = 0; i < assistantEntries().size(); ++i)
        if (assistantEntries()[i].kind == kind && assistantEntries()[i].label)
            return BesideEntry{assistantEntries()[i], entriesShown_[i], entriesOwner_};
    return std::nullopt;
}

void HojoPage::showStoredAssistant()
{
    if (shownAssistant_.empty() || !CurHojoCode)
        return;
    const Recordset row = LiveAssistantRow(db(), *CurHojoCode);
    if (row.eof() || NullToZero(row[QStringLiteral("KaiinNo")]).toInt64() != memberNo())
        return;
    const Assistant a = AssistantOfRow(row);
    bool kept = false;
    for (const AssistantColumn &c : kAssistantColumns) {
        const QString column = QLatin1String(c.column);
        // The management number's box is the member's own, never the assistant's.
        if (column == QLatin1String("KanriNo"))
            continue;
        QList<QWidget *> boxes;
        for (int b : c.boxes)
            boxes.append(card_.boxWidget(b));
        if (shownAssistant_.changed(boxes) || shownAssistant_.row().stillShows(column, row.field(column)))
            continue;
        // Shown as HojoDisp shows a stored assistant.
        if (column == QLatin1String("BirthDay")) {
            fillDates(73, a.birthDay);
            ui::ShowLookedUp(card_.sHojonenrei, a.birthDay ? ageOfGroup(73) : QString());
        } else {
            setText(c.boxes.first(), TrimBlanks(NullToStr(row.field(column))));
        }
        shownAssistant_.noteWrite(column, boxes);
        kept = true;
    }
    if (kept)
        shownAssistant_.written(row);
}

// ---------------------------------------------------------------- the history grid

std::optional<int16_t> HojoPage::saveGridRow(const HistoryGridKind &k, const HistoryGridRow &r)
{
    if (auto refusal = shownMemberRefusal())
        refuseGridRow(refusal->notice);
    const MemberNumber code = ReadMemberNumber(text(29));
    if (code.check != NumberCheck::Ok || !grid().lists(*k.kind, code.value))
        refuseGridRow(listedForAnotherNotice(gridOwner_, text(29), QStringLiteral("保存")));
    if (!assistantIsOwn(code.value))
        refuseGridRow(QStringLiteral("この補助者の履歴は保存できません。"));
    const HistoryWrite w = GridRowWrite(k, r);
    // The entry fields stand for the assistant they were shown for.
    const bool own = code.value == entriesOwner_;
    return InTransaction(db(), [&] {
        grid().refuseChangedElsewhere(db(), r.eda, r.row);
        refuseEntryRecordChangedElsewhere(*k.kind, r.eda);
        const int16_t written = SaveHistory(db(), *k.kind, code.value, w);
        if (k.kind == HistoryKind::HojoHenkou && r.dates.value(0))
            recalcValidUntil(*r.dates[0], code.value, true);
        grid().rowWritten(db(), written);
        // The entry fields show the row just saved, as stored, but for an
        // entry the office typed into for another record: its typing stays
        // for the tab's save.
        for (int i = 0; own && i < assistantEntries().size(); ++i) {
            const DatedEntry &e = assistantEntries()[i];
            if (e.kind != *k.kind || !e.label)
                continue;
            ShowEntryAfterGridWrite(card_, e, HistoryByEda(db(), e.kind, code.value, written), code.value,
                                    entriesShown_[i], written);
        }
        return written;
    });
}

bool HojoPage::deleteGridRow(const HistoryGridKind &k, int16_t eda, int row)
{
    if (auto refusal = shownMemberRefusal()) {
        AlertBox(refusal->notice);
        return false;
    }
    const MemberNumber code = ReadMemberNumber(text(29));
    // Thrown, not only told: the grid then keeps listing the rows it listed
    // rather than those of the code typed.
    if (code.check != NumberCheck::Ok || !grid().lists(*k.kind, code.value))
        throw RefusedInput(listedForAnotherNotice(gridOwner_, text(29), QStringLiteral("削除")), card_.ebox(29));
    if (!assistantIsOwn(code.value)) {
        AlertBox(QStringLiteral("この補助者の履歴は削除できません。"));
        return false;
    }
    InTransaction(db(), [&] {
        grid().refuseChangedElsewhere(db(), eda, row);
        DeleteHistory(db(), *k.kind, code.value, eda);
        // The entry of the kind shows the latest row, as the tab shows its
        // entries, unless the office typed into it for another record.
        if (code.value == entriesOwner_)
            for (int i = 0; i < assistantEntries().size(); ++i)
                if (assistantEntries()[i].kind == *k.kind && assistantEntries()[i].label)
                    ShowEntryAfterGridDelete(card_, assistantEntries()[i], LatestHistory(db(), *k.kind, code.value),
                                            code.value, entriesShown_[i], eda);
    });
    return true;
}

} // namespace kr::members
