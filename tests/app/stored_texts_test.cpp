// A text stored longer than its box (an older file, a branch's data), on
// every screen the menu can open, found by what the boxes declare they store
// (TextSave): two characters past the column, the box shows all of it when
// the screen shows its row; a save of it as it stands is refused naming the
// box, nothing written (or, the box unchanged, leaves it stored as shown);
// with its last character deleted where the office deletes it (a click into
// the box, End and Backspace to the widget that then holds the focus) it is
// still one character past and refused naming the box, nothing stored cut;
// another deleted, it fits and the box's save stores exactly what the box
// shows. Full-width and half-width texts in turn, each of a box's saves once.
// Then the member card's name and the assistant's address as the office met
// them.

#include "support/go_ahead_interaction.h"
#include "support/program_state.h"
#include "support/screen_walk.h"
#include "support/testdb.h"
#include "support/text_box_walk.h"
#include "support/ui_helpers.h"
#include "support/walk_tools.h"

#include "members/kaiin_frm.h"
#include "shared/settings.h"
#include "shared/text/sjis.h"
#include "shared/ui/boundary.h"
#include "shared/ui/fields.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>

namespace kr::test {
namespace {

// A box that stores its text, by its place among the window's text boxes.
struct StoringBox {
    int index = 0;
    int bytes = 0;
    TextSave save;
};

// The rows the screens show under code 1 and for member 1 (besides those
// of the walks' fixture), so that a text stored into any declared column is
// shown by opening its screen.
void seedShownRows(Database &db)
{
    db.exec(QStringLiteral("UPDATE Chiku SET SibuCode = 1"));
    db.exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, KanriNo, Namae, DelFlag) VALUES (1, 1, 'K1', '補助花子', 0)"));
    db.exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag) VALUES (1, 1, '2020-04-01', 0)"));
    db.exec(QStringLiteral("INSERT INTO KaiinGai (Code, Namae, DelFlag) VALUES (1, '外部一郎', 0)"));
    db.exec(QStringLiteral("INSERT INTO Gijiroku (Code, Gidai1, DelFlag) VALUES (1, '総会', 0)"));
    db.exec(QStringLiteral("INSERT INTO SeikyuNo (Code, Eda, KaiinNo, Dno, SeikyuNo, EdSeikyuNo) "
                           "VALUES (1, 0, 1, 1, 'A100', 'A149')"));
    db.exec(QStringLiteral("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (1, '十年表彰', 10, 0, 1)"));
    // The entries with a reason, each under its date.
    struct Entry {
        const char *table, *owner, *date;
    };
    for (const Entry &e : {Entry{"KaiinHenkouData", "KaiinNo", "HenkouBi"}, Entry{"KaiinHaigyouData", "KaiinNo", "HaigyouBi"},
                           Entry{"HojoKosinData", "Code", "KosinBi"}, Entry{"HojoHenkouData", "Code", "HenkouBi"},
                           Entry{"HojoHaisiData", "Code", "HaisiBi"}})
        db.exec(QStringLiteral("INSERT INTO %1 (%2, Eda, %3, Riyuu) VALUES (1, 1, '2021-05-01', '事由')")
                        .arg(QLatin1String(e.table), QLatin1String(e.owner), QLatin1String(e.date)));
}

class StoredTexts : public BoxWalkTest {
protected:
    void SetUp() override
    {
        BoxWalkTest::SetUp();
        seedShownRows(tdb.db());
    }
};

// How a screen shows its row under code 1 when opening it did not: the
// member card its assistant 1 on the assistant's tab, a screen of one row by
// code the row of the code typed into its first number box.
void showRowOne(const QString &screen, Form &form, QLineEdit *box)
{
    if (screen == QStringLiteral("Kaiin_frm")) {
        QLineEdit *code = static_cast<Kaiin_frm &>(form).ebox(29);
        if (box->parentWidget() != code->parentWidget())
            return;
        typeOver(code, QStringLiteral("1"));
        press(code, Qt::Key_Return);
        return;
    }
    QLineEdit *first = nullptr;
    int firstTab = INT_MAX;
    for (QLineEdit *number : DeclaredNumberBoxes(&form)) {
        const int tab = form.tabIndex(number);
        if (tab >= 0 && tab < firstTab && number->isVisible() && number->isEnabled()) {
            first = number;
            firstTab = tab;
        }
    }
    if (!first)
        return;
    typeOver(first, QStringLiteral("1"));
    press(first, Qt::Key_Return);
}

// The text two characters longer than the box holds: full-width kanji, or
// half-width katakana (one byte each).
QString twoPast(int bytes, bool fullWidth)
{
    return fullWidth ? repeated(QStringLiteral("漢"), bytes / 2 + 2) : repeated(QStringLiteral("ｶ"), bytes + 2);
}

// Deletes the box's last character where the office deletes it: a click
// into the box, End and Backspace to the widget that then has the focus.
void deleteLastCharacter(QLineEdit *box)
{
    BringPageForward(box);
    QTest::mouseClick(box, Qt::LeftButton);
    QWidget *typing = QApplication::focusWidget();
    ASSERT_TRUE(typing);
    press(typing, Qt::Key_End);
    press(typing, Qt::Key_Backspace);
}

// The screen opened with the text stored in the box's column showing in the
// box: from the row it shows, or, where the screen shows no stored row, put
// in as a lookup puts it (lookedUp then says so).
struct Opened {
    std::unique_ptr<Form> form;
    QPointer<QLineEdit> box;
    bool lookedUp = false;
};
Opened openShowing(const QString &screen, int index, const QString &over)
{
    Opened o;
    o.form = OpenWalkedScreen(screen);
    if (!o.form)
        return o;
    o.box = textBoxesOf(*o.form).value(index);
    if (!o.box)
        return o;
    BringPageForward(o.box);
    if (o.box->text() != over)
        showRowOne(screen, *o.form, o.box);
    if (o.box->text() != over && o.box->isVisible()) {
        o.lookedUp = true;
        o.box->setText(over);
    }
    return o;
}

TEST_P(StoredTexts, ATextStoredLongerThanItsBoxIsShownWholeRefusedAsItStandsAndStoredWholeOnceItFits)
{
    GoAheadInteraction seam;
    const QString screen = QString::fromStdString(GetParam());
    Database &db = tdb.db();

    // The boxes that store, their sizes and their saves.
    QList<StoringBox> storing;
    {
        std::unique_ptr<Form> form = OpenWalkedScreen(screen);
        ASSERT_NE(form, nullptr);
        const QList<QPointer<QLineEdit>> boxes = textBoxesOf(*form);
        for (int index = 0; index < boxes.size(); ++index)
            if (const TextSave *save = TextSaveOf(boxes[index]); save && ColumnByteLimit(boxes[index]) > 0)
                storing.append({index, ColumnByteLimit(boxes[index]), *save});
    }

    QStringList lookedUp;   // boxes that showed no stored row
    for (const StoringBox &s : storing) {
        const int ways = int(s.save.keys.size() + s.save.buttons.size());
        if (ways == 0)
            continue;   // the typing walk fails on a box stored by no save
        // Each save once, full-width and half-width in turn, both widths at least once.
        for (int run = 0; run < std::max(ways, 2); ++run) {
            const bool fullWidth = run % 2 == 0;
            const int way = run % ways;
            const ColumnRows before(db, s.save.column);
            const auto [table, field] = tableAndColumn(s.save.column);
            const QString over = twoPast(s.bytes, fullWidth);
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(QuoteIdentifier(table), QuoteIdentifier(field)),
                    {Value(over)});
            // Whatever the save keeps of the text, it is the text or none of it.
            const auto expectNoPartStored = [&](const QString &shown) {
                for (const QString &text : storedTexts(db, s.save.column))
                    if (!text.isEmpty() && QString(text).remove(over.left(1)).isEmpty())
                        EXPECT_TRUE(text == shown || text == over)
                                << "stored " << text.size() << " of the " << shown.size() << " characters shown";
            };

            Opened o = openShowing(screen, s.index, over);
            ASSERT_TRUE(o.form && o.box);
            const TextSave *declared = TextSaveOf(o.box);
            ASSERT_TRUE(declared);
            const int key = way < declared->keys.size() ? declared->keys[way] : 0;
            QWidget *button = key ? nullptr : declared->buttons[way - declared->keys.size()];
            SCOPED_TRACE(QStringLiteral("%1 (%2 bytes, %3) saved by %4")
                                 .arg(whereIs(o.box)).arg(s.bytes)
                                 .arg(fullWidth ? QStringLiteral("full-width") : QStringLiteral("half-width"),
                                      button ? nameOfButton(button) : QKeySequence(key).toString())
                                 .toStdString());
            if (!o.box->isVisible() || !o.box->isEnabled()) {
                before.restore();
                continue;   // the typing walk fails on a box that cannot be typed into
            }
            if (o.lookedUp)
                lookedUp << whereIs(o.box);
            EXPECT_EQ(o.box->text(), over) << "the stored text is not shown whole";
            const auto aloneUnstored = [&] {
                return std::any_of(declared->storedWith.begin(), declared->storedWith.end(),
                                   [](QLineEdit *with) { return with->text().trimmed().isEmpty(); });
            };

            // Named by its caption, perhaps with what it belongs to ("従たる事務所1の所在地"),
            // with what the box takes as a paste into it says it.
            const QString caption = BoxCaption(o.box);
            const QString length = TextTooLongNoticeOfBox(o.box, QString(), s.bytes);
            const auto named = [&] {
                return std::any_of(seam.texts.begin(), seam.texts.end(), [&](const QString &notice) {
                    return notice.endsWith(length) && notice.chopped(length.size()).endsWith(caption);
                });
            };
            // A save of a text longer than the column: refused naming the
            // box (or, alone, stored nowhere as declared), nothing written,
            // the text kept.
            const auto expectRefused = [&](const QString &rows, bool unstored, const QString &kept) {
                EXPECT_EQ(TableRows(db), rows) << "a save of a text longer than its column stored something";
                if (!unstored)
                    EXPECT_TRUE(named()) << "not refused naming " << caption.toStdString() << "; shown: "
                                         << seam.texts.join(QStringLiteral(" / ")).toStdString();
                ASSERT_TRUE(o.box) << "the screen closed on a refusal";
                EXPECT_EQ(o.box->text(), kept) << "the refusal did not keep the text";
            };

            // As it stands, the save refuses it, or, not changed, leaves it
            // stored as shown.
            QString rows = TableRows(db);
            bool unstored = aloneUnstored();
            seam.texts.clear();
            pressSave(o.box, key, button);
            if (named() || o.lookedUp || unstored) {
                expectRefused(rows, unstored, over);
            } else {
                EXPECT_TRUE(storedTexts(db, s.save.column).contains(over) && !seam.texts.contains(ui::RefusedValueNotice()))
                        << "neither refused naming the box nor left stored as shown; shown: "
                        << seam.texts.join(QStringLiteral(" / ")).toStdString();
                expectNoPartStored(over);
                // The screen as the save left it may have moved on.
                o = openShowing(screen, s.index, over);
                ASSERT_TRUE(o.form && o.box);
                declared = TextSaveOf(o.box);
                ASSERT_TRUE(declared);
                button = key ? nullptr : declared->buttons[way - declared->keys.size()];
            }

            // One character deleted, still one past the column: changed
            // now, it is refused, never stored cut.
            deleteLastCharacter(o.box);
            const QString stillOver = over.chopped(1);
            ASSERT_EQ(o.box->text(), stillOver);
            rows = TableRows(db);
            unstored = aloneUnstored();
            seam.texts.clear();
            pressSave(o.box, key, button);
            expectNoPartStored(stillOver);
            expectRefused(rows, unstored, stillOver);

            // Another deleted, it fits: stored exactly as shown.
            deleteLastCharacter(o.box);
            const QString shown = o.box->text();
            ASSERT_EQ(shown, over.chopped(2));
            unstored = aloneUnstored();
            seam.texts.clear();
            pressSave(o.box, key, button);
            expectNoPartStored(shown);
            // Stored as shown, or nothing stored and said why (as a member's
            // management number that names another row once changed).
            if (!storedTexts(db, s.save.column).contains(shown) && !unstored)
                EXPECT_FALSE(seam.texts.isEmpty()) << "nothing stored into " << s.save.column.toStdString()
                                                   << " and nothing said why";
            o.form.reset();
            before.restore();
        }
    }
    if (!lookedUp.isEmpty())
        RecordProperty("looked_up", lookedUp.join(QStringLiteral(", ")).toStdString());
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, StoredTexts, ::testing::ValuesIn(WalkedScreenNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });


// ---------------------------------------------------------------- as the office met them

class StoredTextsAsMet : public ScreenWalkTest<> {
protected:
    void SetUp() override
    {
        ScreenWalkTest::SetUp();
        SeedCompanyAndMember(tdb.db());
        seedShownRows(tdb.db());
        // The period the program reads as it starts: the dues roster's save
        // marks the months of the current year.
        KaikeiStart = QDate(2006, 4, 1);
        KaikeiEnd = QDate(2007, 3, 31);
        KaikeiYear = 2006;
    }
    QString stored(const QString &sql) { return tdb.db().scalar(sql).toString(); }

    SavedSettings settings_;   // put back as found
};

// The member card's 名前 holding 24 full-width characters (48 bytes in a
// column of 44) and the assistant's 住所 holding 21 (42 in 36), as an older
// file holds them: shown whole; one character deleted, each save refuses
// naming the box and stores nothing, the text staying in the box; shortened
// to fit, the save stores exactly what the box shows, and the card opened
// anew shows it.
TEST_F(StoredTextsAsMet, ANameOrAnAddressStoredPastItsColumnAndEditedIsRefusedUntilItFitsThenStoredAsShown)
{
    GoAheadInteraction seam;
    struct Case {
        const char *where;
        QString update, select;   // the column set and read back
        int box, chars;           // the box (Kaiin_frm::ebox) and the characters it holds
        QString caption;
        int bytes;
        bool assistant;           // shown by the assistant's code
    };
    const Case cases[] = {
        {"会員の名前", QStringLiteral("UPDATE Kaiin SET Namae = ? WHERE KaiinNo = 1"),
         QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo = 1"), 3, 24, QStringLiteral("名前"), 44, false},
        {"補助者の住所", QStringLiteral("UPDATE Hojo SET Addr1 = ? WHERE Code = 1"),
         QStringLiteral("SELECT Addr1 FROM Hojo WHERE Code = 1"), 33, 21, QStringLiteral("住所1"), 36, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        const QString old = repeated(QStringLiteral("名"), c.chars);
        tdb.db().exec(c.update, {Value(old)});
        const auto open = [&] {
            std::unique_ptr<Form> form = OpenWalkedScreen(QStringLiteral("Kaiin_frm"));
            auto &card = static_cast<Kaiin_frm &>(*form);
            if (c.assistant) {
                BringPageForward(card.ebox(29));
                typeOver(card.ebox(29), QStringLiteral("1"));
                press(card.ebox(29), Qt::Key_Return);
            }
            return form;
        };
        std::unique_ptr<Form> form = open();
        auto *card = static_cast<Kaiin_frm *>(form.get());
        QLineEdit *box = card->ebox(c.box);
        BringPageForward(box);
        EXPECT_EQ(box->text(), old) << "the stored text is not shown whole";

        deleteLastCharacter(box);
        ASSERT_EQ(box->text(), old.chopped(1));
        // The tab's own save, then F10: each refuses naming the box.
        QList<QWidget *> saves{c.assistant ? card->cmdHojoSave : card->cmdKihonSave, nullptr};
        for (QWidget *button : saves) {
            SCOPED_TRACE(button ? nameOfButton(button).toStdString() : "F10");
            seam.texts.clear();
            pressSave(box, Qt::Key_F10, button);
            EXPECT_EQ(seam.texts, QStringList{TextTooLongNotice(c.caption, c.bytes)});
            EXPECT_EQ(stored(c.select), old) << "a refused save stored something";
            EXPECT_EQ(box->text(), old.chopped(1)) << "the refusal did not keep the typing";
            EXPECT_EQ(QApplication::focusWidget(), box);
        }

        // Shortened to fit, it is stored as the box shows it.
        while (SjisByteCount(box->text()) > c.bytes)
            deleteLastCharacter(box);
        const QString shown = box->text();
        EXPECT_EQ(shown, old.left(c.bytes / 2));
        seam.texts.clear();
        pressSave(box, Qt::Key_F10, saves.first());
        EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(stored(c.select), shown);
        form.reset();
        form = open();
        EXPECT_EQ(static_cast<Kaiin_frm &>(*form).ebox(c.box)->text(), shown) << "the card opened anew";
    }
}

// Half-width texts longer than their columns (a 40-byte 住所 in 36, a
// 14-character 電話 in 13) are shown whole, not as many characters as the
// column has bytes; the save refuses them one by one naming the box until
// the office shortens them, and then stores what the boxes show.
TEST_F(StoredTextsAsMet, AHalfWidthTextStoredPastItsColumnIsShownWholeAndRefusedUntilShortened)
{
    GoAheadInteraction seam;
    const QString address = QStringLiteral("ｼｽﾞｵｶｹﾝｼｽﾞｵｶｼｱｵｲｸｵｵﾃﾏﾁ1-2-3ｸﾞﾗﾝﾄﾞﾒｿﾞﾝ101");   // 40 bytes
    const QString tel = QStringLiteral("054-111-222233");                                  // 14 bytes
    ASSERT_EQ(SjisByteCount(address), 40);
    tdb.db().exec(QStringLiteral("UPDATE Kaiin SET Addr1 = ?, Tel = ? WHERE KaiinNo = 1"), {Value(address), Value(tel)});
    std::unique_ptr<Form> form = OpenWalkedScreen(QStringLiteral("Kaiin_frm"));
    auto &card = static_cast<Kaiin_frm &>(*form);
    struct Case {
        QLineEdit *box;
        QString stored, column, notice;
        int bytes;
    };
    // 電話 narrows full-width digits: it takes 13 half-width characters.
    const Case cases[] = {
        {card.ebox(14), address, QStringLiteral("Addr1"), QStringLiteral("自宅住所1は全角18文字（半角36文字）までにして下さい。"), 36},
        {card.ebox(17), tel, QStringLiteral("Tel"), QStringLiteral("自宅電話は半角13文字までにして下さい。"), 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        BringPageForward(c.box);
        EXPECT_EQ(c.box->text(), c.stored) << "shown cut";
    }
    const auto stillStored = [&] {
        EXPECT_EQ(stored(QStringLiteral("SELECT Addr1 FROM Kaiin WHERE KaiinNo = 1")), address);
        EXPECT_EQ(stored(QStringLiteral("SELECT Tel FROM Kaiin WHERE KaiinNo = 1")), tel);
    };
    // Each box in turn: the save names it while it is too long; shortened
    // to fit, the save names the next box still too long.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        seam.texts.clear();
        press(QApplication::focusWidget(), Qt::Key_F10);
        EXPECT_EQ(seam.texts, QStringList{c.notice});
        EXPECT_EQ(QApplication::focusWidget(), c.box);
        stillStored();
        while (SjisByteCount(c.box->text()) > c.bytes)
            deleteLastCharacter(c.box);
        EXPECT_EQ(c.box->text(), c.stored.left(c.bytes));
    }
    seam.texts.clear();
    press(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
    for (const Case &c : cases)
        EXPECT_EQ(stored(QStringLiteral("SELECT %1 FROM Kaiin WHERE KaiinNo = 1").arg(c.column)), c.stored.left(c.bytes));
}

// The member card's management number, of a member shown, is the key his
// rows in other tables are joined to him on: a save leaves it as stored,
// full-width or longer than its column (the card's own tests check it), and
// stores it narrowed only for a new member.
bool keptAsStoredForTheRowShown(const TextSave &save)
{
    return save.column == QStringLiteral("Kaiin.KanriNo");
}

// Every box that narrows what comes (a postal code, a telephone or fax
// number, a code) of the screens that store them says the same of a text too long
// for it, pasted or stored before and saved: the half-width count only, for
// its full-width digits count as half-width ones. The text is full-width
// digits, one more than the box holds even narrowed.
TEST_F(StoredTextsAsMet, ABoxThatNarrowsGivesItsHalfWidthLimitAtPasteAndAtSaveAlike)
{
    GoAheadInteraction seam;
    const auto u = [](const char *text) { return QString::fromUtf8(text); };
    const QStringList postalTelFax{u("〒は半角8文字までにして下さい。"), u("電話は半角13文字までにして下さい。"),
                                   u("ファックスは半角13文字までにして下さい。")};
    // The member card: 本籍 and the office on the basic page, the secondary
    // offices (named with the office they belong to), the home and the
    // assistant's, his number on the network.
    QStringList card{u("本籍は半角8文字までにして下さい。"), u("所在地は半角8文字までにして下さい。"),
                     u("電話は半角13文字までにして下さい。"), u("フックスは半角13文字までにして下さい。")};
    for (int office = 1; office <= 5; ++office)
        for (const char *box : {"所在地は半角8", "電話は半角13", "フックスは半角13"})
            card << u("従たる事務所%1の%2文字までにして下さい。").arg(office).arg(u(box));
    card << postalTelFax;
    for (const char *place : {"自宅", "事務所"})
        for (const QString &notice : postalTelFax)
            card << u(place) + notice;
    card << u("Fnetは半角4文字までにして下さい。") << u("IDは半角10文字までにして下さい。");
    const struct {
        const char *screen;
        QStringList notices;   // one per box that narrows, as saved
    } cases[] = {
        {"Kaisya_frm", {u("電話番号は半角12文字までにして下さい。"), u("FAX番号は半角12文字までにして下さい。"),
                        u("郵便番号は半角8文字までにして下さい。")}},
        {"KaiinGai_frm", postalTelFax},
        {"KaiinKaihi_frm", postalTelFax},
        {"Kaiin_frm", card},
    };
    for (const auto &c : cases) {
        const QString screen = QString::fromUtf8(c.screen);
        SCOPED_TRACE(c.screen);
        QList<int> narrowing;
        {
            std::unique_ptr<Form> form = OpenWalkedScreen(screen);
            ASSERT_NE(form, nullptr);
            const QList<QPointer<QLineEdit>> boxes = textBoxesOf(*form);
            for (int index = 0; index < boxes.size(); ++index) {
                const TextSave *save = TextSaveOf(boxes[index]);
                if (save && KeptNarrowed(boxes[index]) && ColumnByteLimit(boxes[index]) > 0
                    && (!save->keys.isEmpty() || !save->buttons.isEmpty()) && !keptAsStoredForTheRowShown(*save))
                    narrowing << index;
            }
        }
        QStringList said;
        for (int index : narrowing) {
            std::unique_ptr<Form> probe = OpenWalkedScreen(screen);
            QLineEdit *box = textBoxesOf(*probe).value(index);
            const TextSave save = *TextSaveOf(box);
            const int bytes = ColumnByteLimit(box);
            const QString over = FullWidthDigits(bytes + 1);
            const QString shownAs = KeptBoxText(box, over);   // a stored text is shown as the box keeps it
            probe.reset();
            const ColumnRows before(tdb.db(), save.column);
            const auto [table, field] = tableAndColumn(save.column);
            tdb.db().exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(QuoteIdentifier(table), QuoteIdentifier(field)),
                          {Value(over)});
            Opened o = openShowing(screen, index, shownAs);
            ASSERT_TRUE(o.form && o.box);
            SCOPED_TRACE(whereIs(o.box).toStdString());
            if (!o.box->isVisible())
                continue;
            seam.texts.clear();
            pressSave(o.box, save.keys.value(0), save.keys.isEmpty() ? save.buttons.value(0) : nullptr);
            const QString saved = seam.texts.value(0);
            EXPECT_EQ(o.box->text(), shownAs) << "the refusal did not keep the text";
            o.box->clear();
            seam.texts.clear();
            giveAtOnce(o.box, over, AtOnce::Paste);
            // The limit alike (a save may name the box with what it belongs to).
            const auto limit = [](const QString &notice) { return notice.mid(notice.lastIndexOf(u'は')); };
            ASSERT_EQ(seam.texts.size(), 1);
            EXPECT_EQ(limit(seam.texts.first()), limit(saved)) << "pasted and saved, the box says different things";
            said << saved;
            o.form.reset();
            before.restore();
        }
        EXPECT_EQ(said, c.notices);
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

// Every box that narrows what comes and stores its text (postal codes,
// telephones, faxes) on the screens that keep them: a text stored full-width
// (an older file, a branch's data) that fits the box once narrowed, a dash
// among its digits, is shown narrowed; a save by the box's own key or button
// stores it as shown, refusing nothing, and the screen opened anew shows it
// so.
TEST_F(StoredTextsAsMet, AStoredFullWidthTextThatFitsOnceNarrowedIsShownAndStoredNarrowed)
{
    GoAheadInteraction seam;
    QStringList walked;
    for (const char *name : {"Kaisya_frm", "KaiinGai_frm", "Kaiin_frm", "Chiku_frm", "KaiinKaihi_frm"}) {
        const QString screen = QString::fromLatin1(name);
        QList<int> narrowing;
        {
            std::unique_ptr<Form> form = OpenWalkedScreen(screen);
            if (!form)
                continue;
            const QList<QPointer<QLineEdit>> boxes = textBoxesOf(*form);
            for (int index = 0; index < boxes.size(); ++index) {
                const TextSave *save = TextSaveOf(boxes[index]);
                if (save && KeptNarrowed(boxes[index]) && ColumnByteLimit(boxes[index]) > 3
                    && (!save->keys.isEmpty() || !save->buttons.isEmpty()) && !keptAsStoredForTheRowShown(*save))
                    narrowing << index;
            }
        }
        for (int index : narrowing) {
            std::unique_ptr<Form> probe = OpenWalkedScreen(screen);
            QLineEdit *box = textBoxesOf(*probe).value(index);
            const TextSave save = *TextSaveOf(box);
            const int bytes = ColumnByteLimit(box);
            // 「１２３－４５６７」 in a box of 8, as many characters as it holds.
            const QString full = FullWidthDigits(3) + QStringLiteral("－") + FullWidthDigits(bytes - 4);
            const QString narrowed = KeptBoxText(box, full);
            probe.reset();
            ASSERT_EQ(narrowed.size(), bytes);
            ASSERT_NE(narrowed, full);
            const ColumnRows before(tdb.db(), save.column);
            const auto [table, field] = tableAndColumn(save.column);
            tdb.db().exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(QuoteIdentifier(table), QuoteIdentifier(field)),
                          {Value(full)});
            Opened o = openShowing(screen, index, narrowed);
            ASSERT_TRUE(o.form && o.box);
            SCOPED_TRACE((screen + u' ' + whereIs(o.box)).toStdString());
            if (!o.box->isVisible() || o.lookedUp) {
                before.restore();
                continue;
            }
            EXPECT_EQ(o.box->text(), narrowed) << "the stored text is not shown narrowed";
            seam.texts.clear();
            pressSave(o.box, save.keys.value(0), save.keys.isEmpty() ? save.buttons.value(0) : nullptr);
            for (const QString &said : seam.texts)
                EXPECT_FALSE(said.contains(QStringLiteral("文字までにして下さい"))) << said.toStdString();
            EXPECT_TRUE(storedTexts(tdb.db(), save.column).contains(narrowed))
                    << "not stored as shown; said: " << seam.texts.join(QStringLiteral(" / ")).toStdString();
            EXPECT_FALSE(storedTexts(tdb.db(), save.column).contains(full));
            o.form.reset();
            o = openShowing(screen, index, narrowed);
            ASSERT_TRUE(o.form && o.box);
            EXPECT_FALSE(o.lookedUp) << "the screen opened anew does not show what was stored";
            walked << screen;
            o.form.reset();
            before.restore();
        }
    }
    // The screens whose postal codes, telephones and faxes the offices keep.
    for (const char *screen : {"Kaisya_frm", "KaiinGai_frm", "Kaiin_frm", "Chiku_frm", "KaiinKaihi_frm"})
        EXPECT_TRUE(walked.contains(QString::fromLatin1(screen))) << screen << " not walked: "
                                                                  << walked.join(u',').toStdString();
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

} // namespace
} // namespace kr::test
