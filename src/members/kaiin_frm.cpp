#include "kaiin_frm.h"

#include "rireki_frm.h"

#include "card/basic_page.h"
#include "card/card_layout.h"
#include "card/contact_page.h"
#include "card/domicile_page.h"
#include "card/histories_page.h"
#include "card/hojo_page.h"
#include "card/qualification_page.h"
#include "card/sections_page.h"

#include "members/queries/ledger.h"
#include "members/queries/member_lists.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"

#include "codes/code_common.h"
#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"
#include "shared/text/kana.h"
#include "shared/text/typed_number.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/interaction.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTextCursor>

namespace kr {

using namespace members;

namespace {

const QString kCardBusy = QStringLiteral("他の端末が使用中のため保存できませんでした。");
const QString kCardDuplicate = QStringLiteral("既に存在します。");
const QString kNameMissing = QStringLiteral("名前が入っていません。");

} // namespace

// ---------------------------------------------------------------- layout

Kaiin_frm::Kaiin_frm()
{
    setDesign(QStringLiteral("会員登録"), 12300, 9000);
    setReturnsToMenu(true);
    // In tab order, which is also the order of the saves of 保存(F10).
    pages_.push_back(std::make_unique<BasicPage>(*this));
    pages_.push_back(std::make_unique<ContactPage>(*this));
    pages_.push_back(std::make_unique<QualificationPage>(*this));
    pages_.push_back(std::make_unique<SectionsPage>(*this));
    auto hojo = std::make_unique<HojoPage>(*this);
    hojo_ = hojo.get();
    pages_.push_back(std::move(hojo));
    pages_.push_back(std::make_unique<DomicilePage>(*this));
    auto histories = std::make_unique<HistoriesPage>(*this);
    histories_ = histories.get();
    pages_.push_back(std::move(histories));
    buildLayout();

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { onCommand(0); }},
        {1, Qt::Key_F1, [this] { onCommand(1); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { onCommand(2); }},
        {3, Qt::Key_F10, [this] { onCommand(3); }},
        {4, Qt::Key_F9, [this] { onCommand(4); }},
    });
    connectCommand(cmdLeft, &QPushButton::clicked, [this] { stepMember(false); });
    connectCommand(cmdRight, &QPushButton::clicked, [this] { stepMember(true); });
    connectCommand(SSTab1, &QTabWidget::currentChanged, [this](int tab) { onTabShown(tab); });

    // Each tab's own save button runs its page's save alone, in a transaction of its own.
    const QList<QPushButton *> tabSaves = {cmdKihonSave, cmdRenrakuSave, cmdSikakuSave, cmdBukaiSave,
                                           cmdHojoSave,  cmdHonsekiSave, cmdHTHSave};
    for (int i = 0; i < tabSaves.size(); ++i) {
        CardPage *page = pages_[i].get();
        QPushButton *save = tabSaves[i];
        connectCommand(save, &QPushButton::clicked, [this, page, save] {
            RefuseDatesWithin(save->parentWidget());
            runSaves({page}, SaveMode::ThisTab);
        });
    }
    F6.onClicked(this, [this](int i) { F6_Click(i); });
    // What shows a history grid's rows anew: another member (his numbers,
    // the search, the steps), another kind, and for the assistant's grid
    // another assistant.
    const QList<const QObject *> anotherMember{ebox(0), ebox(1), F6(0), cmdLeft, cmdRight};
    DeclareRowsRelistedBy(ListHenkou, anotherMember + QList<const QObject *>{F6(7), F6(8), F6(9), F6(20), F6(21)});
    DeclareRowsRelistedBy(ListHojo, anotherMember + QList<const QObject *>{F6(4), F6(5), F6(6), F6(1), ebox(29),
                                                                             cmdHojoLeft, cmdHojoRight});
    // The header's texts go with every save of the member's row.
    for (const auto &[box, column] : {std::pair{0, "KanriNo"}, {2, "Kana"}, {3, "Namae"}})
        DeclareTextSave(ebox(box), {.column = QStringLiteral("Kaiin.") + QLatin1String(column), .keys = {Qt::Key_F10},
                                    .buttons = {cmdKihonSave}});
}

Kaiin_frm::~Kaiin_frm()
{
    // The pages go before the controls: a control's signal while it dies
    // must not reach a page.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

CardPage &Kaiin_frm::pageOf(CardTab tab) const
{
    return *pages_.at(size_t(tab));
}

void Kaiin_frm::buildLayout()
{
    Title = addLabel(QStringLiteral("カルメド会員登録"), {120, 90, 6000, 480}, {.points = 15.75, .caption = true});
    QFont tf = Title->font();
    tf.setBold(true);
    Title->setFont(tf);

    // ---- header
    CardLayout header(*this, nullptr, CardTab::Header);
    header.caption(QStringLiteral("管理番号"), 120, 720, 1000);
    header.box(0, {1150, 720, 1700, 315});
    header.caption(QStringLiteral("会員番号"), 3000, 720, 1000);
    header.box(1, {4050, 720, 1400, 315});
    header.lookup(0, 5550, 710);
    // The member number is read as the dues register reads it; Enter loads the member.
    if (auto *numberBox = qobject_cast<QLineEdit *>(boxWidget(1))) {
        DeclareNumberBox(numberBox, NumberBoxSpec{.caption = QStringLiteral("会員番号"),
                                                  .rule = CodeRule(),
                                                  .blank = BlankNumber::Refused,
                                                  .notice = [](NumberFault fault) {
                                                      if (fault == NumberFault::Blank)
                                                          return QStringLiteral("会員番号が入っていません。");
                                                      if (fault == NumberFault::TooLarge)
                                                          return TooLargeNotice(QStringLiteral("会員番号"));
                                                      return BadMemberNumberNotice();
                                                  },
                                                  .useKey = 0});
    }
    delKaiin = addCheckBox(QStringLiteral("削除会員"), {6150, 720, 1400, 315});
    cmdLeft = addButton(QStringLiteral("←　前へ"), {7700, 690, 1350, 375});
    cmdRight = addButton(QStringLiteral("次へ →"), {9150, 690, 1350, 375});
    header.caption(QStringLiteral("ﾌﾘｶﾞﾅ"), 120, 1140, 1000);
    header.box(2, {1150, 1140, 3600, 315});
    header.caption(QStringLiteral("名前"), 4900, 1140, 650);
    header.box(3, {5550, 1140, 3600, 315});
    sInfo = addLabel(QString(), {9300, 1170, 2800, 285});

    // ---- the tabs, each laid out by its page
    SSTab1 = addTabControl({QStringLiteral("基本情報"), QStringLiteral("連絡先"), QStringLiteral("資格情報"),
                            QStringLiteral("専門部会・役員"), QStringLiteral("補助者"), QStringLiteral("本籍等"),
                            QStringLiteral("変更･取消･廃業")},
                           {120, 1560, 12060, 6420});
    for (const auto &page : pages_)
        page->build(SSTab1->widget(int(page->tab())));

    // ---- status line and commands
    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {120, 8040, 6000, 285}, {.caption = true});
    const char *commands[] = {"ESC:戻る", "画面ｸﾘｱ(F1)", "削除(F2)", "保存(F10)", "台帳(F9)"};
    for (int i = 0; i < 5; ++i)
        Command.set(i, addButton(QString::fromUtf8(commands[i]), {120 + i * 2000, 8400, 1850, 450}));
}

QWidget *Kaiin_frm::boxWidget(int index) const
{
    if (QLineEdit *b = ebox(index))
        return b;
    return eboxMemo(index);
}

QString Kaiin_frm::boxText(int index) const
{
    if (QLineEdit *b = ebox(index))
        return b->text();
    if (QPlainTextEdit *m = eboxMemo(index))
        return m->toPlainText();
    return QString();
}

void Kaiin_frm::setBoxText(int index, const QString &text)
{
    if (QLineEdit *b = ebox(index))
        b->setText(text);
    else if (QPlainTextEdit *m = eboxMemo(index))
        m->setPlainText(text);
}

// ---------------------------------------------------------------- what the pages hold

std::optional<int32_t> Kaiin_frm::curHojoCode() const { return hojo_->curHojoCode(); }
std::optional<std::pair<int32_t, int32_t>> Kaiin_frm::pendingTakeover() const { return hojo_->pendingTakeover(); }
HistoryGrid &Kaiin_frm::memberHistoryGrid() { return histories_->grid(); }
HistoryGrid &Kaiin_frm::assistantHistoryGrid() { return hojo_->grid(); }
void Kaiin_frm::HojoDisp() { hojo_->HojoDisp(); }
void Kaiin_frm::browseAssistant(bool next) { hojo_->browseAssistant(next); }
void Kaiin_frm::HojoDel() { hojo_->HojoDel(); }

// ---------------------------------------------------------------- opening, clearing, closing

void Kaiin_frm::init()
{
    FillSexCombo(cbox(0));
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(1));
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sikaku ORDER BY Code"), cbox(2));
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM HaigyouRiyu ORDER BY Code"), cbox(3));
    setKeyPreview(true);
    {
        const QSignalBlocker quiet(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    delKaiin->setChecked(false);
    KaiinClear();
}

void Kaiin_frm::KaiinClear()
{
    ClearForm(*this);
    NewFlag = true;
    heldKaiinNo_.reset();
    shown_.clear();
    NextRowFlag = 0;
    for (const auto &page : pages_)
        page->clear();
    CurKaiinNo = NextKaiinNo(db());
    sInfo->clear();
    SelectAllText(ebox(0));
}

void Kaiin_frm::closeEvent(QCloseEvent *e)
{
    hojo_->forgetTakeover();
    HelpKanji_frm::unload();
    Form::closeEvent(e);
}

void Kaiin_frm::onCommand(int index)
{
    switch (index) {
    case 0:
        close();
        break;
    case 1:
        KaiinClear();
        break;
    case 2:
        KaiinDel();
        KaiinClear();
        break;
    case 3:
        // Whatever was refused stays on screen to be put right.
        if (KaiinSaveAll())
            KaiinClear();
        break;
    case 4:
        KaiinDaicho();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- tabs and field entry

void Kaiin_frm::onTabShown(int tab)
{
    if (followingFocus_ || tab < 0 || tab >= int(pages_.size()))
        return;
    pages_[size_t(tab)]->shown();
}

void Kaiin_frm::focusField(QWidget *field)
{
    // A field on a tab behind the one shown brings its tab to the front, so
    // that the movement along the tab order can be followed.
    revealField(field);
    Form::focusField(field);
    caretToEnd(field);
}

void Kaiin_frm::revealField(QWidget *field)
{
    // A tab brought forward for a field is not picked by the user: its page's
    // own work on being shown (selecting its first box) stays undone.
    const QScopedValueRollback following(followingFocus_, true);
    Form::revealField(field);
}

void Kaiin_frm::fieldLostFocus(QWidget *field)
{
    // An editor over a grid closes when left: what it held unconfirmed goes.
    for (const auto &page : pages_) {
        if (page->isEditor(field)) {
            // Its own drop-down list or menu opening is no leaving.
            if (!QApplication::activePopupWidget())
                field->hide();
            return;
        }
    }
    Form::fieldLostFocus(field);
    for (const auto &page : pages_)
        page->fieldLeft(field);
}

bool Kaiin_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Up on the assistant history grid itself does not move its cursor.
    if (key == Qt::Key_Up && ListHojo->isAncestorOf(QApplication::focusWidget()))
        return true;
    return Form::keyDown(key, mods);
}

void Kaiin_frm::fieldGotFocus(QWidget *field)
{
    Form::fieldGotFocus(field);
    caretToEnd(field);
}

// The remarks, the two reasons and the ID are added to rather than typed
// over: entering them puts the caret after their text, nothing selected.
void Kaiin_frm::caretToEnd(QWidget *field)
{
    if (field == ebox(56)) {
        ebox(56)->deselect();
        ebox(56)->end(false);
        return;
    }
    const int memo = eboxMemo.indexOf(field);
    if (memo == 28 || memo == 48 || memo == 52) {
        QTextCursor c = eboxMemo(memo)->textCursor();
        c.movePosition(QTextCursor::End);
        eboxMemo(memo)->setTextCursor(c);
    }
}

void Kaiin_frm::showTabAndFocus(int tab, QWidget *field)
{
    SSTab1->setCurrentIndex(tab);
    if (auto *box = qobject_cast<QLineEdit *>(field))
        SelectAllText(box);
    else
        field->setFocus(Qt::OtherFocusReason);
}

bool Kaiin_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    int index = ebox.indexOf(field);
    if (index < 0)
        index = eboxMemo.indexOf(field);
    bool list = false;
    if (index < 0) {
        index = cbox.indexOf(field);
        list = index >= 0;
    }
    const CardField *f = index >= 0 ? FindCardField(index, list) : nullptr;
    if (!f) {
        // The editors laid over the grids.
        for (const auto &page : pages_)
            if (page->isEditor(field))
                return page->editorKey(field, key);
        return Form::fieldKeyDown(field, key, mods);
    }
    switch (key) {
    case Qt::Key_F6:
        if (f->lookup == -1) {
            if (hojo_->searchAssistant())
                enterWork(*f);
        } else if (f->lookup) {
            F6_Click(*f->lookup);
        }
        return true;
    case Qt::Key_Up:
        cutToLength(*f);
        focusPrevField(f->order);
        return true;
    case Qt::Key_Return:
        if (f->enter == OnEnter::Keep)
            return false;   // the multi-line box takes the line break
        enterWork(*f);
        return true;
    default:
        return Form::fieldKeyDown(field, key, mods);
    }
}

void Kaiin_frm::cutToLength(const CardField &f)
{
    if (f.list)
        return;
    // The management number of the member shown is the one his row is found
    // by: it stands as stored, whatever its length (an older file).
    if (f.box == 0 && !kanriTypedOver())
        return;
    if (QLineEdit *b = ebox(f.box)) {
        TruncateToMaxBytes(b);
    } else if (QPlainTextEdit *m = eboxMemo(f.box)) {
        const QString cut = kr::TruncateToMaxBytes(m->toPlainText(), f.maxBytes);
        if (cut != m->toPlainText())
            m->setPlainText(cut);
    }
}

void Kaiin_frm::moveOn(const CardField &f)
{
    cutToLength(f);
    focusNextField(f.order);
}

void Kaiin_frm::enterWork(const CardField &f)
{
    switch (f.enter) {
    case OnEnter::Next:
    case OnEnter::Keep:
        break;
    case OnEnter::LoadMember:
        KaiinDisp();
        break;
    case OnEnter::Reading:
        setBoxText(f.box, ReadingToHalfWidth(boxText(f.box)));
        break;
    case OnEnter::TabEnd:
        if (f.list) {
            // The list moves on first, then the next tab is shown.
            focusNextField(f.order);
            showTabAndFocus(int(f.nextTab), ebox(f.target));
        } else if (f.nextTab == CardTab::Qualification) {
            showTabAndFocus(int(f.nextTab), cbox(2));
        } else {
            showTabAndFocus(int(f.nextTab), ebox(f.target));
        }
        return;   // a tab end is no move-on: the text is not cut
    default:
        // Dates, ages, addresses and the assistant: the work of the field's tab.
        if (f.tab != CardTab::Header)
            pageOf(f.tab).enterWork(f);
        break;
    }
    moveOn(f);
}

// ---------------------------------------------------------------- load and navigation

MemberView Kaiin_frm::view() const
{
    return delKaiin->isChecked() ? MemberView::Deleted : MemberView::Active;
}

MemberNumber Kaiin_frm::readNumberBox() const
{
    const MemberNumber n = ReadTypedMemberNumber(boxText(1));
    if (n.check == NumberCheck::TooLarge)
        throw RefusedInput(TooLargeNotice(QStringLiteral("会員番号")), ebox(1));
    if (n.check == NumberCheck::Bad)
        throw RefusedInput(BadMemberNumberNotice(), ebox(1));
    return n;
}

std::optional<QList<int32_t>> Kaiin_frm::membersNamedByHeader() const
{
    const QString typedKanri = boxText(0);
    if (!boxText(1).isEmpty()) {
        const MemberNumber n = readNumberBox();
        QList<int32_t> found;
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin WHERE KaiinNo=? AND ") + LoadCondition(view()),
                        {Value(n.value)})
                .toInt64()
            > 0)
            found.append(n.value);
        return found;
    }
    if (TrimBlanks(typedKanri).isEmpty())
        return std::nullopt;
    return MembersByKanriNo(db(), typedKanri, view());
}

std::optional<int32_t> Kaiin_frm::memberNamedByHeader() const
{
    const auto found = membersNamedByHeader();
    if (!found || found->isEmpty())
        return std::nullopt;
    if (found->size() > 1)
        throw RefusedInput(SeveralKanriNoNotice(boxText(0), int(found->size())), ebox(0));
    return found->first();
}

void Kaiin_frm::KaiinDisp()
{
    eHojo->clear();
    const QString typedKanri = boxText(0);
    const QString typedNo = boxText(1);
    const auto found = membersNamedByHeader();
    if (!found)
        return;
    KaiinClear();
    setBoxText(0, typedKanri);
    setBoxText(1, typedNo);
    // Of several members none is shown: the office says which by his
    // member number.
    if (found->size() > 1)
        throw RefusedInput(SeveralKanriNoNotice(typedKanri, int(found->size())), ebox(0));
    if (found->isEmpty())
        return;
    Recordset rs(db(), QStringLiteral("SELECT * FROM Kaiin WHERE KaiinNo=?"), {Value(found->first())});
    if (rs.eof())
        return;
    NewFlag = false;
    CurKaiinNo = int32_t(NullToZero(rs[QStringLiteral("KaiinNo")]).toInt64());
    heldKaiinNo_ = CurKaiinNo;
    showMember(rs);
    rs.close();
}

void Kaiin_frm::showMember(const Recordset &rs)
{
    setBoxText(0, NullToStr(rs[QStringLiteral("KanriNo")]));
    setBoxText(1, NumToStr(NullToZero(rs[QStringLiteral("KaiinNo")])));
    setBoxText(2, NullToStr(rs[QStringLiteral("Kana")]));
    setBoxText(3, NullToStr(rs[QStringLiteral("Namae")]));
    // The tabs in the order the card shows them; each gets the member number
    // as loaded.
    const int32_t no = memberNo();
    for (const auto &page : pages_)
        page->load(rs, no);
    // The header's line: the member type as stored, and a closure shown.
    auto flag = [&rs](const char *column) { return NullToZero(rs[QString::fromLatin1(column)]).toInt64() == 1; };
    QString status;
    if (flag("Hojin"))
        status += QStringLiteral("法人 ");
    if (flag("Kojin"))
        status += QStringLiteral("個人 ");
    if (!TrimBlanks(boxText(53)).isEmpty())
        status += QStringLiteral("廃業 ");
    sInfo->setText(status);
    shown_.take(rs, watchedBoxes());
}

const QList<QWidget *> &Kaiin_frm::watchedBoxes()
{
    // The card's boxes are all made in its constructor: found once.
    if (!watched_.isEmpty())
        return watched_;
    QList<QWidget *> &boxes = watched_;
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w)
            || (qobject_cast<QAbstractButton *>(w) && static_cast<QAbstractButton *>(w)->isCheckable()))
            boxes.append(w);
    return boxes;
}

int32_t Kaiin_frm::memberNo() const
{
    return ReadTypedMemberNumber(boxText(1)).value;
}

void Kaiin_frm::stepMember(bool next)
{
    const auto key = NeighbourMember(db(), CurKaiinNo, next, view());
    if (!key) {
        NewFlag = true;
        KaiinClear();
        return;
    }
    NewFlag = false;
    setBoxText(0, key->kanriNo);
    setBoxText(1, QString::number(key->kaiinNo));
    KaiinDisp();
}

// ---------------------------------------------------------------- delete

MemberNumber Kaiin_frm::readShownNumber(const QString &verb) const
{
    // Another number typed over the member shown is not the one the office
    // sees: shown with Enter first, the card kept as it is.
    const MemberNumber n = readNumberBox();
    if (n.check == NumberCheck::Ok && typedOver(n.value))
        throw RefusedInput(MemberNotShownNotice(n.value, verb), ebox(1));
    return n;
}

void Kaiin_frm::KaiinDel()
{
    const MemberNumber n = readShownNumber(QStringLiteral("削除"));
    // The member Enter would show by the number: one outside the view of
    // 削除会員 is not registered there, said before any question (and after
    // it, where another workstation deleted him meanwhile).
    const QString registered = QStringLiteral("SELECT * FROM Kaiin WHERE KaiinNo=? AND ") + LoadCondition(view());
    if (!Statement(db(), registered, {Value(n.value)}).next()) {
        AlertBox(QStringLiteral("登録されていません。"));
        return;
    }
    // Where the deletion ends dues still billed, the question names them.
    QString question = members::RunMemberDeletionQuestionHook(db(), n.value);
    if (question.isEmpty())
        question = QStringLiteral("コード : ") + boxText(1) + QStringLiteral("を削除してよろしいですか？");
    if (ui::MsgBox(question, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")) != ui::MsgOk)
        return;
    // The member and what he owes go together: his due months end with him.
    const bool deleted = InTransaction(db(), [&] {
        Recordset rs(db(), registered, {Value(n.value)});
        if (rs.eof())
            return false;
        rs.edit();
        rs.setField(QStringLiteral("DelFlag"), Value(1));
        rs.update();
        rs.close();
        members::RunMemberDeletedHook(db(), n.value);
        return true;
    });
    AlertBox(deleted ? QStringLiteral("削除しました。") : QStringLiteral("登録されていません。"));
}

// ---------------------------------------------------------------- saves

bool Kaiin_frm::KaiinSaveAll()
{
    const MemberNumber n = readNumberBox();
    if (n.check == NumberCheck::Missing)
        throw RefusedInput(QStringLiteral("会員番号が入っていません。"), ebox(1));
    if (TrimBlanks(boxText(0)).isEmpty())
        throw RefusedInput(QStringLiteral("管理番号が入っていません。"), ebox(0));
    if (TrimBlanks(boxText(3)).isEmpty())
        throw RefusedInput(kNameMissing, ebox(3));
    RefuseDatesWithin(this);
    QList<CardPage *> all;
    for (const auto &page : pages_)
        all.append(page.get());
    return runSaves(all, SaveMode::All);
}

bool Kaiin_frm::runSaves(const QList<CardPage *> &pages, SaveMode mode)
{
    // A reading is stored as its box stores it on Enter, however the box was
    // left: F10 or a click skip the Enter, and a search by reading compares
    // with the stored form.
    for (const CardField &f : CardFields()) {
        if (f.enter == OnEnter::Reading && !f.list)
            setBoxText(f.box, ReadingToHalfWidth(boxText(f.box)));
    }
    const bool startFlag = NewFlag;
    const std::optional<int32_t> heldBefore = heldKaiinNo_;
    QList<SaveResult> refusals;
    QStringList notes;
    // What the saves take as shown holds only once their transaction is committed.
    const ShownRecord shownBefore = shown_;
    const auto rollBackCard = [&] {
        NewFlag = startFlag;
        heldKaiinNo_ = heldBefore;
        shown_ = shownBefore;
        savedFields_.clear();
        for (CardPage *page : pages)
            page->saveEnded(false);
    };
    try {
        Transaction tx(db());
        for (CardPage *page : pages) {
            SaveResult r = page->save(mode);
            notes += r.notes;
            if (r.outcome != SaveOutcome::Refused)
                continue;
            refusals.append(r);
            // The member row was refused: what follows would belong to
            // a row this card does not hold.
            if (r.memberRowRefused)
                break;
        }
        // A save that refuses anything stores nothing: the pages saved before
        // the refusal go back with it (the transaction rolls back unless
        // committed), so no half member stays in the register.
        if (!refusals.isEmpty()) {
            rollBackCard();
            for (const SaveResult &r : refusals)
                AlertBox(r.notice);
            for (const QString &note : notes)
                AlertBox(note);
            if (refusals.first().box)
                ShowField(refusals.first().box);
            return false;
        }
        tx.commit();
        for (CardPage *page : pages)
            page->saveEnded(true);
        // A member stored anew is shown from now on as he was stored; of one
        // shown before, the saved pages show what another workstation
        // changed meanwhile in boxes the user left alone.
        if (heldKaiinNo_ && (shown_.empty() || !savedFields_.isEmpty())) {
            Recordset rs(db(), QStringLiteral("SELECT * FROM Kaiin WHERE KaiinNo=?"), {Value(*heldKaiinNo_)});
            if (!rs.eof() && shown_.empty())
                shown_.take(rs, watchedBoxes());
            else if (!rs.eof())
                shown_.showStored(rs, savedFields_);
        }
        savedFields_.clear();
    } catch (const DbError &e) {
        // The transaction is rolled back by now: nothing of it is stored.
        rollBackCard();
        if (e.isLock()) {
            AlertBox(kCardBusy);
            return false;
        }
        if (e.isDuplicate()) {
            AlertBox(kCardDuplicate);
            return false;
        }
        throw;
    } catch (...) {
        // Rolled back as well: the card's mode goes back with the rows.
        rollBackCard();
        throw;
    }
    for (const QString &note : notes)
        AlertBox(note);
    return true;
}

Kaiin_frm::SaveResult Kaiin_frm::saveMemberRow(const FieldBindings &fields, bool basic,
                                               const std::function<std::optional<SaveResult>(Recordset &)> &more)
{
    const MemberNumber n = ReadTypedMemberNumber(boxText(1));
    if (n.check == NumberCheck::Missing)
        return SaveResult::refused(QStringLiteral("会員番号が入力されていません。"), ebox(1), true);
    if (n.check == NumberCheck::TooLarge)
        return SaveResult::refused(TooLargeNotice(QStringLiteral("会員番号")), ebox(1), true);
    if (n.check == NumberCheck::Bad)
        return SaveResult::refused(BadMemberNumberNotice(), ebox(1), true);
    if (TrimBlanks(boxText(0)).isEmpty())
        return SaveResult::refused(QStringLiteral("管理番号が入力されていません。"), ebox(0), true);
    // A tab's own save stores the header's name as F10 does: a member
    // without one drops out of every list that names him, his posts with him.
    if (TrimBlanks(boxText(3)).isEmpty())
        return SaveResult::refused(kNameMissing, ebox(3), true);
    if (auto r = typedOverRefusal(n.value))
        return *r;
    const QString kanri = kanriLookedUpBy();
    // The texts written outside the fields' table, stored whole or refused
    // naming their box before anything is written: a name stored longer than
    // its box (an older file) is no name cut behind the office's back. The
    // management number of a member shown is the one his row is found by,
    // which the office cannot change there: as stored, whatever its length,
    // it is neither refused nor written.
    const bool kanriTyped = kanriTypedOver();
    QList<TextIntoColumn> texts{{QStringLiteral("Kana"), boxWidget(2)}, {QStringLiteral("Namae"), boxWidget(3)}};
    if (kanriTyped)
        texts.prepend({QStringLiteral("KanriNo"), boxWidget(0)});
    if (const auto refusal = TextLongerThanColumn(db(), QStringLiteral("Kaiin"), texts))
        return SaveResult::refused(refusal->reason, refusal->box, true);
    Recordset rs(db(), QStringLiteral("SELECT * FROM Kaiin WHERE KaiinNo=? AND KanriNo=?"),
                 {Value(n.value), Value(kanri)});
    if (!rs.eof() && NewFlag)
        return SaveResult::refused(QStringLiteral("他の機械で登録されました。"), ebox(1), true);
    // In member mode the row found must be the one loaded: two members may
    // share a management number, and a number typed over the header must not
    // turn this save onto the other one.
    if (!NewFlag && (rs.eof() || (heldKaiinNo_ && *heldKaiinNo_ != n.value)))
        return memberNotFound(n.value);
    if (rs.eof()) {
        // The number kept by another member: this member's rows must not
        // join that member's.
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin WHERE KaiinNo=?"), {Value(n.value)}).toInt64() > 0)
            return SaveResult::refused(kCardDuplicate, ebox(1), true);
        rs.addNew();
        if (basic)
            rs.setField(QStringLiteral("DelFlag"), Value(0));
    } else {
        rs.edit();
    }
    if (kanriTyped)
        SetChangedField(rs, &shown_, QStringLiteral("KanriNo"), {boxWidget(0)},
                        WholeFieldValue(rs, QStringLiteral("KanriNo"), kanri));
    rs.setField(QStringLiteral("KaiinNo"), Value(n.value));
    SetChangedField(rs, &shown_, QStringLiteral("Kana"), {boxWidget(2)},
                    WholeFieldValue(rs, QStringLiteral("Kana"), boxText(2)));
    SetChangedField(rs, &shown_, QStringLiteral("Namae"), {boxWidget(3)},
                    WholeFieldValue(rs, QStringLiteral("Namae"), boxText(3)));
    if (const auto refusal = WriteFields(rs, fields, &shown_)) {
        rs.cancelUpdate();
        shown_.dropPending();
        // Changed elsewhere: nothing of the save is stored (the boundary
        // rolls the card's transaction back and keeps the typing).
        if (refusal->changedElsewhere)
            throw RefusedInput(refusal->reason, refusal->box);
        return SaveResult::refused(refusal->reason, refusal->box);
    }
    if (more) {
        if (auto r = more(rs)) {
            rs.cancelUpdate();
            shown_.dropPending();
            return *r;
        }
    }
    rs.update();
    shown_.written(rs);
    rs.close();
    // His name as stored now, whichever card or tab stored it: the lists
    // that name him from his posts (the member workbook's 役員) name him so.
    PostsFollowMemberName(db(), n.value);
    savedFields_ += fields;
    NewFlag = false;
    heldKaiinNo_ = n.value;
    return SaveResult::stored();
}

std::optional<Kaiin_frm::SaveResult> Kaiin_frm::shownMemberRefusal()
{
    const MemberNumber n = ReadTypedMemberNumber(boxText(1));
    if (n.check == NumberCheck::Missing)
        return SaveResult::refused(QStringLiteral("会員番号が入力されていません。"), ebox(1), true);
    if (n.check == NumberCheck::TooLarge)
        return SaveResult::refused(TooLargeNotice(QStringLiteral("会員番号")), ebox(1), true);
    if (n.check == NumberCheck::Bad)
        return SaveResult::refused(BadMemberNumberNotice(), ebox(1), true);
    if (TrimBlanks(boxText(0)).isEmpty())
        return SaveResult::refused(QStringLiteral("管理番号が入力されていません。"), ebox(0), true);
    if (auto r = typedOverRefusal(n.value))
        return *r;
    const QString kanri = kanriLookedUpBy();
    const bool found = db().scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin WHERE KaiinNo=? AND KanriNo=?"),
                                   {Value(n.value), Value(kanri)}).toInt64() > 0;
    if (NewFlag)
        return SaveResult::refused(found ? QStringLiteral("他の機械で登録されました。")
                                         : QStringLiteral("会員が保存されていません。先に会員を保存してください。"),
                                   ebox(1), true);
    if (!found || (heldKaiinNo_ && *heldKaiinNo_ != n.value))
        return memberNotFound(n.value);
    return std::nullopt;
}

bool Kaiin_frm::typedOver(int32_t kaiinNo) const
{
    return !NewFlag && heldKaiinNo_ && *heldKaiinNo_ != kaiinNo;
}

std::optional<Kaiin_frm::SaveResult> Kaiin_frm::typedOverRefusal(int32_t kaiinNo) const
{
    if (!typedOver(kaiinNo))
        return std::nullopt;
    return SaveResult::refused(MemberNotShownNotice(kaiinNo, QStringLiteral("保存")), ebox(1), true);
}

bool Kaiin_frm::kanriTypedOver() const
{
    if (NewFlag || shown_.empty())
        return true;
    // A number stored full-width or with blanks by an older file shows
    // narrowed and trimmed, as the box keeps it: still the number his rows
    // are found by, not another typed over it.
    return shown_.changed(boxWidget(0))
        && KanriNoKey(boxText(0)) != KanriNoKey(shown_.row().value(QStringLiteral("KanriNo")).toString());
}

QString Kaiin_frm::kanriLookedUpBy() const
{
    // A stored number with a blank before or after it (「K12 」) is shown
    // trimmed (「K12」): looked up so, it would miss the very row shown, and
    // no save of the card could find its member.
    if (kanriTypedOver())
        return TrimBlanks(KeptBoxText(ebox(0), boxText(0)));
    return shown_.row().value(QStringLiteral("KanriNo")).toString();
}

Kaiin_frm::SaveResult Kaiin_frm::memberNotFound(int32_t kaiinNo)
{
    // The member shown, whose management number another workstation changed
    // since: said so, as any box changed elsewhere is.
    if (heldKaiinNo_ && *heldKaiinNo_ == kaiinNo && !shown_.empty()) {
        Statement st(db(), QStringLiteral("SELECT KanriNo FROM Kaiin WHERE KaiinNo=?"), {Value(kaiinNo)});
        if (st.next() && !shown_.row().stillShows(QStringLiteral("KanriNo"), st.value(0)))
            return SaveResult::refused(ChangedElsewhereNotice(BoxCaption(ebox(0))), ebox(0), true);
    }
    return SaveResult::refused(QStringLiteral("データが異常です。"), ebox(0), true);
}

// ---------------------------------------------------------------- lookups

void Kaiin_frm::F6_Click(int index)
{
    // A postal code picked into box `zip`: the address into one box or split
    // over two, then the box's Enter work.
    auto postal = [this](int zip, int line1, bool split) {
        HelpYubin_frm &help = HelpYubin_frm::instance();
        help.init();
        ui::ExecModal(help);
        if (!help.Selected)
            return;
        setBoxText(zip, help.SelYubin);
        WriteAddressLines(*this, line1, TrimBlanks(help.SelKen), TrimBlanks(help.SelKuSiGun),
                          TrimBlanks(help.SelMachi), split);
        if (const CardField *f = FindCardField(zip))
            enterWork(*f);
    };
    // The member's histories are those of the member shown, never of
    // another number typed over his.
    switch (index) {
    case 2: case 19: case 7: case 8: case 9: case 20: case 21:
        readShownNumber(QStringLiteral("履歴を表示"));
        break;
    default:
        break;
    }
    auto viewer = [this](const char *kind) {
        Rireki_frm &v = Rireki_frm::instance();
        v.init(QString::fromLatin1(kind), boxText(1));
        ui::ShowModeless(v);
    };
    switch (index) {
    case 0: {
        HelpKanji_frm &help = HelpKanji_frm::instance();
        help.init(delKaiin->isChecked() ? QStringLiteral("delKaiin") : QStringLiteral("Kaiin"), QString());
        ui::ExecModal(help);
        if (!help.Selected)
            return;
        setBoxText(0, help.SelCode);
        setBoxText(1, help.SelKaiinNo);
        enterWork(*FindCardField(1));
        return;
    }
    case 1:
        if (hojo_->pickAssistant())
            enterWork(*FindCardField(29));
        return;
    case 2: viewer("KaiinHenkou"); return;
    case 19: viewer("KaiinHaigyou"); return;
    case 3: postal(13, 14, true); return;
    case 10: postal(20, 21, true); return;
    case 18: postal(32, 33, true); return;
    case 11: postal(38, 39, false); return;
    case 12: postal(40, 41, false); return;
    case 13: case 14: case 15: case 16: case 17: {
        const OfficeBoxes &o = SecondaryOffices()[index - 13];
        postal(o.yubin, o.addr, false);
        return;
    }
    case 4: hojo_->showGrid("HojoKosin"); return;
    case 5: hojo_->showGrid("HojoHenkou"); return;
    case 6: hojo_->showGrid("HojoHaisi"); return;
    case 7: histories_->showGrid("Henkou"); return;
    case 8: histories_->showGrid("Torikesi"); return;
    case 9: histories_->showGrid("Haigyou"); return;
    case 20: histories_->showGrid("Syobun"); return;
    case 21: histories_->showGrid("Saihakou"); return;
    default: return;
    }
}

// ---------------------------------------------------------------- ledger sheet

void Kaiin_frm::KaiinDaicho()
{
    // The member Enter would show for the header's numbers, as stored, read
    // afresh: unsaved typing does not print.
    const std::optional<int32_t> member = memberNamedByHeader();
    const auto cells = member ? MemberLedgerCells(db(), *member) : std::nullopt;
    if (!cells) {
        AlertBox(QStringLiteral("登録されている会員が表示されていないため、印刷するデータがありません。"));
        return;
    }
    if (!AskPrinter())
        return;
    if (!OpenExcelTemplate(QStringLiteral("会員名簿")))
        return;
    for (const LedgerCell &c : *cells)
        SetCell(c.address, c.text);
    OutputExcelReport();
    CloseExcel();
}

} // namespace kr
