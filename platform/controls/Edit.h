// The EDIT control class.
//
// Single-line fields take no more text than fits their width unless they scroll horizontally
// (ES_AUTOHSCROLL): a typed or pasted character that would not fit is refused with a beep.
// Multi-line fields (ES_MULTILINE) wrap words at their width (soft breaks, which take no
// characters of the text), break lines at "\r\n", align each line left, centred or right, and
// scroll by whole lines; ES_AUTOVSCROLL lets the text grow past the visible lines (the field
// follows the caret), otherwise typing that would need more lines is refused. ES_PASSWORD shows
// each character as '*' (EM_SETPASSWORDCHAR changes it).
//
// The text is limited to 30000 characters unless EM_LIMITTEXT says otherwise; input beyond the
// limit is refused with a beep and EN_MAXTEXT. A change made by the user sends EN_UPDATE once
// the text has changed but before it is shown, then EN_CHANGE once it is shown; a program's own
// WM_SETTEXT (SetWindowText) sends neither, so an EN_UPDATE handler may put text back with
// SetWindowText without recursion. A disabled field takes no input but shows its text in the
// colour its parent gives (read-only display, as a message box's text). EM_GETLINE's buffer
// begins with a WORD giving its size; the line is copied without a terminating zero and the
// count of characters copied is returned.
#pragma once

namespace telvane::controls {}  // the class is reached through CreateWindow("EDIT", ...)
