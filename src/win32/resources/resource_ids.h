/* Resource numbers, shared by the resource script and the program (plain defines, since the
   resource compiler reads this file as C). */
#pragma once

#define MC_IDI_PROGRAM                                                                             \
    1                  /* the program's icon: 16, 32 and 48 pixels; the first icon is the file's */
#define MC_IDI_ABOUT 2 /* the About box's picture, 48 pixels */
