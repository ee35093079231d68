// The menu tables: six 20-character items each, the way out always first.
#include "shell/menus.h"

namespace discorb {

const MenuItems MainMenuItems = {
    " Exit Discorb       ", " Search Menu        ", " Browse Cd Index    ",
    " Enter a New Cd     ", " Print Menu         ", " Utilities Menu     ",
};

const MenuItems UtilitiesMenuItems = {
    " Return to Main Menu", " Optimize Data File ", " Undelete Cds       ",
    " Merge Catalogues   ", " Set Colour Scheme  ", " Calculate Stats    ",
};

}  // namespace discorb
