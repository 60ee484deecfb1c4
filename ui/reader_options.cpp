/*
 * Copies ReaderOptions fields to their actions' check marks through the member-pointer table.
 * SetReaderOption writes one field and its marks; an unlisted action name throws from at().
 */
#include "ui/reader_options.h"

#include "ui/action.h"

namespace yomira {

void ShowReaderOptions(const ReaderOptions& options, ActionCatalogue& actions) {
  for (const ReaderOptionAction& o : kReaderOptionActions) actions.at(o.action).checked = options.*o.field;
}

void SetReaderOption(ReaderOptions& options, bool ReaderOptions::*field, bool on, ActionCatalogue& actions) {
  options.*field = on;
  for (const ReaderOptionAction& o : kReaderOptionActions)
    if (o.field == field) actions.at(o.action).checked = on;
}

}  // namespace yomira
