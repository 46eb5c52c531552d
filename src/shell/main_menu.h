#pragma once
// The main menu: the program's home screen. Its load does the start-up work
// (settings of the running program, the log-in record); its six tabs open
// every screen through the screen registry; closing it writes the log-out
// record, closes the database and ends the program.

#include "shared/ui/form.h"

#include <QColor>
#include <QHash>
#include <QPointer>

class QPushButton;
class QTabWidget;

namespace kr {

class main_menu : public Form {
    Q_OBJECT
public:
    // Loads the menu: builds it and runs the start-up work, which ends with
    // the menu scaled, on its first tab and shown. Null when the start-up
    // work ended the program (no fiscal period).
    static main_menu *load();
    // The loaded menu, or null.
    static main_menu *instance();
    ~main_menu() override;

    // Shows the menu after the start-up work (the password screen's last step).
    void showMenu();

    // The actions behind the first three buttons of the その他 tab.
    void ShowPasswordSetting();
    void ChangeScreenScale();
    void ShowPrintSetting();

    // Brings the menu back from its minimised state and puts the focus on
    // the button last used.
    void restore();

    // The button of a tab's array; null outside the tables.
    QPushButton *button(int tab, int index) const;
    // Number of buttons of a tab.
    static int buttonCount(int tab);

    QLabel *Title;
    QLabel *Label6;
    QTabWidget *SSTab;
    ControlArray<QPushButton> cmd0, cmd1, cmd2, cmd3, cmd4, cmd5;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QLabel *message;

    int16_t LastTab = 0;
    int16_t LastButton = 0;
    QColor NormalButtonColor;
    QColor FocusButtonColor;

protected:
    void fieldGotFocus(QWidget *field) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    main_menu();
    bool startupWork();
    void buttonClicked(int tab, int index);
    void tabChanged(int tab);
    void showTabControls(int tab);
    void focusLastButton();
    void setButtonColor(QPushButton *b, const QColor &c);
    bool isMenuButton(const QWidget *w) const;
    ControlArray<QPushButton> &cmd(int tab);
    void enableDuesButtons();
    const ControlArray<QPushButton> &cmd(int tab) const;
    // Opens a screen (loads it or reuses the open one), scales and shows it
    // and runs its opening work. False when no such screen is registered.
    bool openScreen(const QString &name, bool callInit, bool returnsToMenu);
    void openPasswordScreen(int mode);

    QList<QWidget *> tabControls_[6];
    QHash<QString, QPointer<QWidget>> open_;
    bool closing_ = false;
};

// Sets the main menu's window state back to normal (the close hook of the
// screens it opens); nothing when no menu is loaded.
void RestoreMainMenu();

} // namespace kr
