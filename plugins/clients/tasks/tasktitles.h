#pragma once
// The title strips of the tasks and the task-templates views: the view's caption, whose menu offers
// the associated services, and the links of the view's commands.

#include "framework/plugin/service/titlewnd.h"

namespace qx::entara {

enum TaskTitleIds : UINT {
    kTasksTitleTemplate = 1064,
    kTemplatesTitleTemplate = 1062,
    kTaskTitleCaption = 1150,
};

// "Zadania": Dodaj, Pokaż and Popraw act on the occurrence list's tasks; Drukuj prints the list.
class CZadaniaTitleWnd : public flg::CFlgTitleWnd {
public:
    CZadaniaTitleWnd();
};

// "Wzorce zadań": the record commands of the task and Drukuj.
class CZadaniaWzorceTitleWnd : public flg::CFlgTitleWnd {
public:
    CZadaniaWzorceTitleWnd();
};

} // namespace qx::entara
