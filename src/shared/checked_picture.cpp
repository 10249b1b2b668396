#include "shared/checked_picture.h"

#include "shared/error_reporter.h"

int open_checked_picture(msp_file& picture, const std::string& name) {
  if (!picture.open(name)) return 0;
  if (picture.width() == 0 || picture.height() == 0)
    return errors.report(1, "%s holds no picture: it is %d pixels wide by %d pixels high\n", name.c_str(),
                         picture.width(), picture.height());
  if (!picture.holds_all_rows())
    return errors.report(1,
                         "%s is cut short: it has fewer rows than its header says (%d pixels wide by %d pixels high)\n",
                         name.c_str(), picture.width(), picture.height());
  return 1;
}
