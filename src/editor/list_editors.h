// The four record list editors: each loads its list file whole, shows one record at a time in
// its record form, steps, adds, deletes and browses the records, opens the flag and sub-list
// dialogs on the record shown, writes its text report on F4, and on leaving writes the file back
// after "Save changes?".
#pragma once

namespace ruvo::editor {

void EditEchoFeeds();       // ECHOFEED.DAT
void EditFileFeeds();       // FILEFEED.DAT
void EditNodelinks();       // NODELINK.DAT
void EditProtectedAreas();  // PROTAREA.DAT

// "Ins=Add Del=Remove PgUp=Previous PgDn=Next F4=Export F10=Browse Esc=Done" on the status line.
void ShowListEditorKeys();

}  // namespace ruvo::editor
