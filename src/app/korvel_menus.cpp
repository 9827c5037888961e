// The command table of the main window: the main menu, the pop-up menu and the speed-button bar, with
// captions, shortcuts and the hints the status bar shows while an item is highlighted.
#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <vector>

#include "app/korvel_window.h"
#include "app/pending_commands.h"
#include "app/speed_button_icons.h"
#include "appcore/key_sets.h"
#include "platform/qt/qt_file_name.h"

namespace {

using THandler = void (TKorvel::*)();

// One menu item. No handler: the item is present but disabled (its dialog is not part of the program
// yet). Pending: the editor operation it calls is not in the editor yet (see pending_commands.h).
struct TItem {
  // The key of the action in FCommands, and what CreateMenus, ApplyKeySetToMenus and the string
  // literals in this code look it up by. It must differ in all three tables: AddCommand overwrites
  // the entry of an equal name, and the first action could then no longer be found.
  const char* Name;
  // Only the first character is tested, so a real caption must not begin with a dash.
  const char* Caption;  // "-" a separator
  // The key in Qt's portable spelling. It is an input to CommandKeys, which returns the keys
  // really set, so the menu can show others than the table does.
  const char* Shortcut;
  const char* Hint;
  THandler Handler;
};

// One menu of the menu bar. The order of the table is the order on screen, both for the menus and
// for their items.
struct TMenuDef {
  const char* Caption;
  const char* Hint;
  std::vector<TItem> Items;
};

// Shared by the tables for every dividing line. It has no action in FCommands, so each loop tests
// the caption before it creates or looks up a command.
const TItem Separator{"", "-", "", "", nullptr};

// Built anew on each call, for creating the commands, laying out the menus and setting the keys.
// The strings are literals, so the pointers in the items outlive the returned vector. Two places
// matter to CreateMenus: the recent files go in front of ExitItem, and everything from LineEndsLF1
// to the end of its menu lands in a submenu, so a new Format item belongs above that one.
std::vector<TMenuDef> MainMenuTable() {
  return {
      {"&File",
       "File type commands",
       {
           {"New1", "&New", "", "Create new file", &TKorvel::New1Click},
           {"NewWindow1", "New &Window", "", "Open a new Edit Window", &TKorvel::NewWindow1Click},
           {"OpenItem", "&Open...", "Ctrl+O", "Open a file", &TKorvel::OpenItemClick},
           {"RevertItem", "&Revert", "", "Reverts to orginal version of file", &TKorvel::RevertItemClick},
           {"Merge1", "&Merge...", "Ctrl+M", "Merge in file contents", &TKorvel::Merge1Click},
           {"Save1", "&Save", "Ctrl+S", "Save Changes", &TKorvel::Save1Click},
           {"SaveItem", "Save &As...", "", "Save to new file", &TKorvel::SaveItemClick},
           {"SaveSelection1", "Save Se&lection", "", "Saves the current selection", &TKorvel::SaveSelection1Click},
           Separator,
           {"UUDecode1", "&UUDecode", "Ctrl+U", "UUDecode encoded text", &TKorvel::UUDecode1Click},
           Separator,
           {"PageSetup1", "P&age Setup", "", "Configure page layout", &TKorvel::PageSetup1Click},
           {"PrintSetup1", "Print S&etup...", "", "Configure Printer", &TKorvel::PrintSetup1Click},
           {"Print1", "&Print...", "Ctrl+P", "Print File", &TKorvel::Print1Click},
           Separator,
           {"FileInformation1", "&File Information...", "", "", &TKorvel::FileInformation1Click},
           Separator,
           // FileName1 .. FileName4 and FNSeparator follow here (UpdateRecentMenu).
           {"ExitItem", "E&xit", "Alt+X", "Exit application", &TKorvel::ExitItemClick},
       }},
      {"&Edit",
       "Edit Commands",
       {
           {"Undo1", "&Undo", "", "Undo last edit", &TKorvel::Undo1Click},
           {"Redo1", "&Redo", "Ctrl+R", "Undoes the last Undo", &TKorvel::Redo1Click},
           Separator,
           {"Cut1", "Cu&t", "Ctrl+X", "Selection into Clipboard", &TKorvel::Cut1Click},
           {"Copy1", "&Copy", "Ctrl+C", "Copy Selection to Clipboard", &TKorvel::Copy1Click},
           {"Paste1", "&Paste", "Ctrl+V", "Insert Clipboard contents", &TKorvel::Paste1Click},
           {"PasteQuote1", "Paste &Quote", "F6", "Paste with Mail Quotes", &TKorvel::PasteQuote1Click},
           Separator,
           {"SelectAll1", "&Select All", "", "Select all text", &TKorvel::SelectAll1Click},
           {"BlockSelection1", "Bloc&k Selection", "", "Mouse drags and Shift+arrow keys select column blocks",
            &TKorvel::BlockSelection1Click},
           Separator,
           {"CapitaliseWords1", "Capitalise &Words", "Shift+F3", "Capitalise current word or selection",
            &TKorvel::CapitaliseWords1Click},
           {"FlowText1", "&FlowText", "Shift+F5", "Flow Text into paragraphs", &TKorvel::FlowText1Click},
           Separator,
           {"InsertDateTime1", "Insert &Date/Time", "F5", "Inserts the current date and time",
            &TKorvel::InsertDateTime1Click},
           {"InsertPageBreak1", "Insert Page &Break", "Ctrl+L", "Inserts a page break", &TKorvel::InsertPageBreak1Click},
           {"ReformatQuotedText1", "Ref&ormat Quoted Text", "Ctrl+F5", "Reformats select text into quoted paragraphs",
            &TKorvel::ReformatQuotedText1Click},
           {"ReplaceBlock1", "&Replace Block...", "F9", "Replaces block with text", &TKorvel::ReplaceBlock1Click},
       }},
      {"&View",
       "",
       {
           {"ZoomIn1", "Zoom &In", "Ctrl+I", "Zooms in by x2", &TKorvel::ZoomIn1Click},
           {"ZoomOut1", "Zoom &Out", "Ctrl+Z", "Zooms out by x2", &TKorvel::ZoomOut1Click},
       }},
      {"&Search",
       "Search Commands",
       {
           {"Find1", "&Find...", "Ctrl+F", "Search for text", &TKorvel::Find1Click},
           {"FindAgain1", "Find &Again", "F3", "Repeat last search", &TKorvel::FindAgain1Click},
           {"Replace1", "&Replace...", "", "Replace specified text", &TKorvel::Replace1Click},
           Separator,
           {"Goto1", "&Goto...", "Ctrl+G", "Goto line number", &TKorvel::Goto1Click},
           {"AddBookmark1", "Add &Bookmark", "F11", "Add a Bookmark", &TKorvel::AddBookmark1Click},
           {"GotoBookmark1", "Goto Last B&ookmark", "F12", "Jump to last defined bookmark", &TKorvel::GotoBookmark1Click},
       }},
      {"Forma&t",
       "Text Formatting Commands",
       {
           {"Font1", "&Font...", "", "Change Font", &TKorvel::Font1Click},
           {"LineWrap1", "&Line Wrap...", "F7", "Setup line wrapping", &TKorvel::LineWrap1Click},
           {"TabStops1", "&Tab Stops...", "", "Configure tab stops", &TKorvel::TabStops1Click},
           {"ToggleWrapMode1", "To&ggle Wrap Mode", "F8", "Toggles the wrap mode", &TKorvel::ToggleWrapMode1Click},
           Separator,
           // The Line Ends submenu (CreateMenus) holds these two.
           {"LineEndsLF1", "&LF", "", "Line breaks as on Linux and in mail (LF)", &TKorvel::LineEndsLF1Click},
           {"LineEndsCRLF1", "&CR LF", "", "Line breaks as on Windows (CR LF)", &TKorvel::LineEndsCRLF1Click},
       }},
      {"Set&up",
       "",
       {
           {"MailQuotes1", "&Preferences...", "", "Modify the Mail Quote String", &TKorvel::MailQuotes1Click},
           {"Compression1", "&Tools...", "", "", &TKorvel::Compression1Click},
           // Ctrl+F5 runs Reformat Quoted Text, the first item with that key; this one only shows it.
           {"WPMode1", "&WPMode\tCtrl+F5", "", "Toggles WP Mode on/off", &TKorvel::WPMode1Click},
       }},
      {"&Help",
       "Help Me!",
       {
           {"Contents1", "&Contents", "", "Show Help File", &TKorvel::Contents1Click},
           {"Search1", "&Search", "", "Search for help on subject", &TKorvel::Search1Click},
           {"Introduction1", "&Introduction", "", "Shows Korvel Introductino", &TKorvel::Introduction1Click},
           {"About1", "&About...", "", "Shows About Box", &TKorvel::About1Click},
       }},
  };
}

// The pop-up menu has actions of its own, named apart from those of the main menu though they run
// the same handlers. Enabling or disabling Cut1 therefore does not touch Cut2. ApplyKeySetToMenus
// does not walk this table, so a key belongs to the main menu's action alone.
std::vector<TItem> LocalMenuTable() {
  return {
      {"Find2", "&Find", "", "Search for text", &TKorvel::Find1Click},
      Separator,
      {"Cut2", "Cu&t", "", "Cut to Clipboard", &TKorvel::Cut1Click},
      {"Copy2", "&Copy", "", "Copy To Clipboard", &TKorvel::Copy1Click},
      {"Paste2", "&Paste", "", "Insert text from Clipboard", &TKorvel::Paste1Click},
      {"PasteQuote2", "Paste &Quote", "", "", &TKorvel::PasteQuote1Click},
      Separator,
      {"FlowText2", "Flo&w Text", "", "Flow Text into Paragraphs", &TKorvel::FlowText1Click},
      {"SelectAll2", "Select &All", "", "Selects all text", &TKorvel::SelectAll1Click},
      {"ReplaceBlock2", "&Replace Block", "", "", &TKorvel::ReplaceBlock1Click},
  };
}

// A speed button: its hint is "short|long"; the short part is the tool tip, the long one goes to the
// status bar (without a bar both are the whole hint).
struct TButton {
  const char* Name;
  const char* Hint;
  TSpeedIcon Icon;
  // Null for the four wrap buttons, which CreateCommands connects to SetWrapMode instead.
  THandler Handler;
};

// The order is that of the bar. A name beginning with "Wrap" marks a wrap mode button, and the
// order of those four must match the wrapModes array in CreateCommands.
std::vector<TButton> SpeedBarTable() {
  return {
      {"SpeedButton1", "New File|", TSpeedIcon::New, &TKorvel::New1Click},
      {"OpenBtn", "Open File|", TSpeedIcon::Open, &TKorvel::OpenItemClick},
      {"MergeBtn", "Merge File|", TSpeedIcon::Merge, &TKorvel::Merge1Click},
      {"SaveBtn", "Save|", TSpeedIcon::Save, &TKorvel::Save1Click},
      {"PrintBtn", "Print|", TSpeedIcon::Print, &TKorvel::PrintBtnClick},
      {"CutBtn", "Cut|", TSpeedIcon::Cut, &TKorvel::Cut1Click},
      {"CopyBtn", "Copy|", TSpeedIcon::Copy, &TKorvel::Copy1Click},
      {"PasteBtn", "Paste|", TSpeedIcon::Paste, &TKorvel::Paste1Click},
      {"FindBtn", "Find|", TSpeedIcon::Find, &TKorvel::Find1Click},
      {"WrapNoneBtn", "Wrap on Line Breaks|", TSpeedIcon::WrapNone, nullptr},
      {"WrapScreenBtn", "Wrap on Window Boundary|", TSpeedIcon::WrapScreen, nullptr},
      {"WrapPrinterBtn", "Wrap on Printer Page Width|", TSpeedIcon::WrapPrinter, nullptr},
      {"WrapAbsBtn", "Wrap after n characters|", TSpeedIcon::WrapAbsolute, nullptr},
      {"FlowTextBtn", "Flow Text", TSpeedIcon::FlowText, &TKorvel::FlowText1Click},
      {"ReformatBtn", "Reformat Quoted Text", TSpeedIcon::Reformat, &TKorvel::ReformatQuotedText1Click},
      {"ZoomInBtn", "Zoom In", TSpeedIcon::ZoomIn, &TKorvel::ZoomIn1Click},
      {"ZoomOutBtn", "Zoom Out", TSpeedIcon::ZoomOut, &TKorvel::ZoomOut1Click},
  };
}

}  // namespace

// Returns null for an unknown name. CreateCommands uses some results unchecked, so the names it
// spells out must stay in the main menu table.
QAction* TKorvel::Command(const std::string& Name) const {
  const auto found = FCommands.find(Name);
  return found == FCommands.end() ? nullptr : found->second;
}

// Makes an action owned by the window and files it under Name. Without a handler it starts
// disabled, so a caller that connects the action itself, as for recent files and wrap buttons,
// must enable it afterwards.
QAction* TKorvel::AddCommand(const std::string& Name, const QString& Caption, const QString& Hint,
                             void (TKorvel::*Handler)()) {
  auto* action = new QAction(Caption, this);
  action->setObjectName(QString::fromStdString(Name));
  action->setStatusTip(Hint);
  if (Handler != nullptr) {
    // The checked flag that triggered carries is dropped, because the handlers take no argument;
    // the handler of a checkable item has to find the new state elsewhere.
    connect(action, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
  }
  // A disabled action does not answer its shortcut either, so a pending command cannot be reached
  // by key.
  action->setEnabled(Handler != nullptr && !CommandPending(Name));
  FCommands[Name] = action;
  return action;
}

// Fills FCommands from the three tables and the four recent file slots. It has to run before
// CreateMenus and CreateSpeedBar, which only look actions up and place them.
void TKorvel::CreateCommands() {
  for (const TMenuDef& menu : MainMenuTable()) {
    for (const TItem& item : menu.Items) {
      if (item.Caption[0] == '-') continue;
      QAction* action = AddCommand(item.Name, QString::fromUtf8(item.Caption), QString::fromUtf8(item.Hint), item.Handler);
      // The shortcuts work wherever the focus is in the main window, also with the menu bar hidden.
      addAction(action);
    }
  }
  // Comes after the loop because it finds the actions by name and passes over those that do not
  // exist yet.
  ApplyKeySetToMenus();
  Command("WPMode1")->setCheckable(true);
  Command("BlockSelection1")->setCheckable(true);
  // An action group is exclusive by default: choosing LF clears the mark at CR LF and the other
  // way round.
  auto* lineEnds = new QActionGroup(this);
  for (const char* name : {"LineEndsLF1", "LineEndsCRLF1"}) {
    Command(name)->setCheckable(true);
    lineEnds->addAction(Command(name));
  }
  // The slots are named from 1 but opened from 0: k = 0 makes FileName1, which calls
  // OpenRecentFile(0), and k = 3 makes FileName4. The lambda copies k, since the loop variable is
  // gone when the item is chosen.
  for (int k = 0; k < 4; ++k) {
    QAction* action = AddCommand("FileName" + std::to_string(k + 1), QString(), QStringLiteral("Open this file"), nullptr);
    // Undoes the disabling that AddCommand applies for a null handler. The slot still starts
    // hidden, as it has no caption yet.
    action->setEnabled(true);
    action->setVisible(false);
    connect(action, &QAction::triggered, this, [this, k] { OpenRecentFile(k); });
  }
  for (const TItem& item : LocalMenuTable()) {
    if (item.Caption[0] == '-') continue;
    AddCommand(item.Name, QString::fromUtf8(item.Caption), QString::fromUtf8(item.Hint), item.Handler);
  }
  // Kept in a member, unlike the line ends group, so that other methods can reach the wrap buttons
  // as one set.
  FWrapGroup = new QActionGroup(this);
  FWrapGroup->setExclusive(true);
  // One mode for each wrap button, in the order of SpeedBarTable. Another wrap button needs
  // another entry here, or the index below runs past the end.
  const TWrapModes wrapModes[] = {opNone, opWrapScreenWidth, opPrinter, opAbsoluteWrap};
  int wrapIndex = 0;
  for (const TButton& button : SpeedBarTable()) {
    const QString hint = QString::fromUtf8(button.Hint);
    // "New File|" has its bar at 8, which gives the tool tip "New File" and an empty status text.
    // "Flow Text" has none, so indexOf returns -1 and both parts are "Flow Text".
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
    const std::string name = button.Name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // WrapNoneBtn passes, FlowTextBtn does not.
    const bool wrapButton = name.rfind("Wrap", 0) == 0;
    QAction* action = AddCommand(name, shortHint, longHint, wrapButton ? nullptr : button.Handler);
    action->setToolTip(shortHint);
    action->setIcon(SpeedButtonIcon(button.Icon));
    if (wrapButton) {
      // The index moves on only at wrap buttons, whatever stands between them: WrapNoneBtn takes
      // opNone, WrapScreenBtn opWrapScreenWidth, WrapPrinterBtn opPrinter and WrapAbsBtn
      // opAbsoluteWrap.
      const TWrapModes mode = wrapModes[wrapIndex++];
      action->setEnabled(true);
      action->setCheckable(true);
      FWrapGroup->addAction(action);
      // Qt emits triggered when the user activates the button, not when code calls setChecked, so
      // marking the current mode from code does not set the mode again.
      connect(action, &QAction::triggered, this, [this, mode] { SetWrapMode(mode); });
    }
  }
}

// Lays the existing actions out in the menu bar and the pop-up menu. It creates no commands, only
// menus and separators.
void TKorvel::CreateMenus() {
  for (const TMenuDef& def : MainMenuTable()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(def.Caption));
    menu->menuAction()->setStatusTip(QString::fromUtf8(def.Hint));
    // The caption is compared with its ampersand; if it is changed in the table, it must change
    // here too, or FFileMenu is not set and missing files stay listed.
    if (std::string(def.Caption) == "&File") {
      FFileMenu = menu;
      // Files deleted or moved since they were opened leave the list as the menu opens.
      connect(menu, &QMenu::aboutToShow, this, [this] {
        // The predicate tells which names to keep. The signal comes before the menu is drawn, so a
        // list shortened here already shows correctly in this opening.
        if (FSettings.RecentFiles.DropMissing([](const std::string& Name) { return QFileInfo::exists(FileNameToQString(Name)); })) {
          UpdateRecentMenu();
        }
      });
    }
    for (const TItem& item : def.Items) {
      // The result is the table's separator, FileName1 to FileName4, FNSeparator and then Exit.
      // The slots are placed once, and hidden ones take no room.
      if (std::string(item.Name) == "ExitItem") {
        for (int k = 1; k <= 4; ++k) menu->addAction(Command("FileName" + std::to_string(k)));
        FNSeparator = menu->addSeparator();
      }
      const std::string name = item.Name;
      // From here on menu points to the new submenu, so this item and the ones after it in the
      // same definition go there. The next pass of the outer loop starts with a menu of its own.
      if (name == "LineEndsLF1") menu = menu->addMenu(QStringLiteral("Line &Ends"));
      if (item.Caption[0] == '-') {
        menu->addSeparator();
      } else {
        menu->addAction(Command(item.Name));
      }
    }
  }
  // Owned by the window but not attached to the menu bar; it has to be popped up by code.
  FLocalMenu = new QMenu(this);
  FLocalMenu->setObjectName(QStringLiteral("LocalMenu"));
  for (const TItem& item : LocalMenuTable()) {
    if (item.Caption[0] == '-') {
      FLocalMenu->addSeparator();
    } else {
      FLocalMenu->addAction(Command(item.Name));
    }
  }
}

// Sets the keys of the main menu's commands from the table and FSettings.CommonKeys. It can be
// called again when that setting changes, since it replaces the keys and adds no actions.
void TKorvel::ApplyKeySetToMenus() {
  for (const TMenuDef& menu : MainMenuTable()) {
    for (const TItem& item : menu.Items) {
      QAction* action = item.Caption[0] == '-' ? nullptr : Command(item.Name);
      if (action == nullptr) continue;
      QList<QKeySequence> keys;
      for (const std::string& key : CommandKeys(item.Name, item.Shortcut, FSettings.CommonKeys)) {
        // Portable text reads "Ctrl+O" the same way in every language, where the native form
        // depends on the platform and its translation.
        keys.append(QKeySequence(QString::fromStdString(key), QKeySequence::PortableText));
      }
      // Replaces the whole list, so keys of the former set do not linger, and an empty list leaves
      // the command without a key. With several keys, the menu shows the first.
      action->setShortcuts(keys);
    }
  }
}

// Puts the speed button actions on a fixed tool bar. CreateCommands must have run, as the icons,
// tips and connections are already on the actions.
void TKorvel::CreateSpeedBar() {
  FSpeedBar = addToolBar(QStringLiteral("SpeedPanel"));
  FSpeedBar->setObjectName(QStringLiteral("SpeedPanel"));
  FSpeedBar->setMovable(false);
  FSpeedBar->setIconSize(QSize(20, 20));
  FSpeedBar->setFocusPolicy(Qt::NoFocus);
  for (const TButton& button : SpeedBarTable()) {
    const std::string name = button.Name;
    // Groups of buttons stand apart as on the designed bar.
    if (name == "CutBtn" || name == "WrapNoneBtn" || name == "FlowTextBtn") FSpeedBar->addSeparator();
    // The button shows the state of its action, so enabling or checking the action is enough to
    // update the bar.
    FSpeedBar->addAction(Command(name));
  }
  // Without this, a right click on the bar opens the main window's built-in menu, in which the
  // user could hide the bar.
  setContextMenuPolicy(Qt::NoContextMenu);
}
