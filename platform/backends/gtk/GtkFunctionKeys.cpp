#include "platform/backends/gtk/GtkFunctionKeys.h"

#include <array>

#include "platform/ui/Event.h"

namespace tk {

namespace {

struct FunctionKeyName {
    guint keyval;
    char32_t character;
};

constexpr int FunctionKeyCount = 35;  // F1 to F35

// Searched front to back in both directions: the first row with a keyval gives its character,
// the first row with a character gives its keyval. So the main keys come before their keypad
// twins, and the rows at the end only name a keyval for characters that an earlier row's key
// already gives (Print Screen and Print are both X's Print; Prev and Next are X's Prior and
// Next, which are the Page keys).
constexpr std::array<FunctionKeyName, 41> FunctionKeys{{
    {GDK_KEY_Up, UpArrowFunctionKey},
    {GDK_KEY_Down, DownArrowFunctionKey},
    {GDK_KEY_Left, LeftArrowFunctionKey},
    {GDK_KEY_Right, RightArrowFunctionKey},
    {GDK_KEY_Insert, InsertFunctionKey},
    {GDK_KEY_Delete, DeleteFunctionKey},
    {GDK_KEY_Home, HomeFunctionKey},
    {GDK_KEY_Begin, BeginFunctionKey},
    {GDK_KEY_End, EndFunctionKey},
    {GDK_KEY_Page_Up, PageUpFunctionKey},
    {GDK_KEY_Page_Down, PageDownFunctionKey},
    {GDK_KEY_Print, PrintScreenFunctionKey},
    {GDK_KEY_Scroll_Lock, ScrollLockFunctionKey},
    {GDK_KEY_Pause, PauseFunctionKey},
    {GDK_KEY_Sys_Req, SysReqFunctionKey},
    {GDK_KEY_Break, BreakFunctionKey},
    {GDK_KEY_Cancel, StopFunctionKey},
    {GDK_KEY_Menu, MenuFunctionKey},
    {GDK_KEY_Clear, ClearLineFunctionKey},
    {GDK_KEY_Select, SelectFunctionKey},
    {GDK_KEY_Execute, ExecuteFunctionKey},
    {GDK_KEY_Undo, UndoFunctionKey},
    {GDK_KEY_Redo, RedoFunctionKey},
    {GDK_KEY_Find, FindFunctionKey},
    {GDK_KEY_Help, HelpFunctionKey},
    {GDK_KEY_Mode_switch, ModeSwitchFunctionKey},
    // Keypad twins.
    {GDK_KEY_KP_Up, UpArrowFunctionKey},
    {GDK_KEY_KP_Down, DownArrowFunctionKey},
    {GDK_KEY_KP_Left, LeftArrowFunctionKey},
    {GDK_KEY_KP_Right, RightArrowFunctionKey},
    {GDK_KEY_KP_Insert, InsertFunctionKey},
    {GDK_KEY_KP_Delete, DeleteFunctionKey},
    {GDK_KEY_KP_Home, HomeFunctionKey},
    {GDK_KEY_KP_Begin, BeginFunctionKey},
    {GDK_KEY_KP_End, EndFunctionKey},
    {GDK_KEY_KP_Page_Up, PageUpFunctionKey},
    {GDK_KEY_KP_Page_Down, PageDownFunctionKey},
    // Characters whose key an earlier row already names.
    {GDK_KEY_Print, PrintFunctionKey},
    {GDK_KEY_Prior, PrevFunctionKey},
    {GDK_KEY_Next, NextFunctionKey},
    {GDK_KEY_Clear, ClearDisplayFunctionKey},
}};

}  // namespace

char32_t functionKeyOfKeyval(guint keyval) {
    if (keyval >= GDK_KEY_F1 && keyval < GDK_KEY_F1 + FunctionKeyCount) {
        return F1FunctionKey + (keyval - GDK_KEY_F1);
    }
    for (const FunctionKeyName& named : FunctionKeys) {
        if (named.keyval == keyval) {
            return named.character;
        }
    }
    return 0;
}

guint keyvalOfFunctionKey(char32_t character) {
    if (character >= F1FunctionKey && character < F1FunctionKey + FunctionKeyCount) {
        return GDK_KEY_F1 + (character - F1FunctionKey);
    }
    for (const FunctionKeyName& named : FunctionKeys) {
        if (named.character == character) {
            return named.keyval;
        }
    }
    return 0;
}

}  // namespace tk
