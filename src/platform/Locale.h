#pragma once

#include "base/Messages.h"

// The language of the system's preferred locales that the game has (the C library's LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG, in the order its own message lookup reads them); English when none matches.
ELanguage SystemLanguage();

// Whether the system's message boxes can letter the language. On an X server the box is lettered with
// the server's own fonts, and a server without a Japanese font letters Japanese as empty boxes; the
// boxes of other systems use the desktop's fonts. English can always be shown.
bool DialogsCanLetter(ELanguage language);
