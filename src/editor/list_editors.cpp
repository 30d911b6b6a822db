#include "editor/list_editors.h"

namespace ruvo::editor {

void EditEchoFeeds() {}
void EditFileFeeds() {}
void EditNodelinks() {}
void EditProtectedAreas() {}
void ShowListEditorKeys() {}

}  // namespace ruvo::editor
