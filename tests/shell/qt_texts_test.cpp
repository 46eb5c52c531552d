// Qt's own texts in Japanese once the program loaded Qt's translation: the
// buttons of the system message box and the menu of an entry box.

#include "shell/qt_texts.h"

#include "shared/ui/interaction.h"

#include "support/ui_helpers.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace kr;

namespace {

// SetUp skips every test when Qt's Japanese translation file is absent. Otherwise it requires
// InstallQtJapanese to succeed on both calls.
class QtTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QtJapaneseTranslationFile()))
            GTEST_SKIP() << "Qt's Japanese translation is not installed here ("
                         << QtJapaneseTranslationFile().toStdString()
                         << "); scripts/install-deps installs qt6-translations-l10n";
        ASSERT_TRUE(InstallQtJapanese());
        ASSERT_TRUE(InstallQtJapanese());   // a second call changes nothing
    }
};

// The system message box of the program, as the delete questions show it.
TEST_F(QtTextsTest, MessageBoxButtonsAreJapanese)
{
    QString cancel, ok;
    test::DesktopWindows desktop;   // the box as the desktop shows it
    // MsgBox blocks in the box's own event loop, so this zero-delay timer runs once the box is up.
    // It reads the button texts, then clicks Cancel so MsgBox returns.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        cancel = box->button(QMessageBox::Cancel)->text();
        ok = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(ui::MsgBox(QStringLiteral("削除しますか？"), ui::MsgButtons::OkCancel, ui::MsgIcon::Question),
              ui::MsgCancel);
    EXPECT_EQ(cancel, QStringLiteral("キャンセル"));
    // The OK text only has to be present; the loop below checks that no English remains.
    EXPECT_FALSE(ok.isEmpty());

    // Never shown: only the standard buttons' texts are read.
    QMessageBox yesNo;
    yesNo.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
        const QString text = yesNo.button(b)->text();
        SCOPED_TRACE(text.toStdString());
        for (const char *english : {"Yes", "No", "Cancel"})
            EXPECT_FALSE(text.contains(QLatin1String(english)));
    }
}

TEST_F(QtTextsTest, EntryBoxMenuIsJapanese)
{
    QLineEdit box;
    box.setText(QStringLiteral("山田"));
    // Qt hands ownership of the context menu to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    // Separators carry no text and are skipped.
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    ASSERT_FALSE(texts.isEmpty());
    // Joined, so a single contains() covers every entry and a failure prints them all.
    const QString all = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("元に戻す"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("貼り付け"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("すべてを選択"))) << all.toStdString();
    for (const char *english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
        EXPECT_FALSE(all.contains(QLatin1String(english))) << english << " in " << all.toStdString();
}

} // namespace
