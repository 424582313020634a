#pragma once

class CWindow;

// A modal yes/no question with No as the default button. Where no box can be
// shown, No stands and the text goes to standard error.
bool AskYesNo(CWindow* owner, const char* caption, const char* text);
// A modal error box with no owner; where none can be shown the text goes to
// standard error.
void ShowErrorBox(const char* caption, const char* text);
