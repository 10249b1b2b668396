/*
 * Opens pictures and turns away those without pixels or with missing rows, so that callers get
 * either a usable picture or a failure already reported.
 */
#include "shared/checked_picture.h"

#include "shared/error_reporter.h"

namespace {

int check_rows(const msp_file& picture, const std::string& name) {
  if (picture.width() == 0 || picture.height() == 0)
    return errors.report(1, "%s holds no picture: it is %d pixels wide by %d pixels high\n", name.c_str(),
                         picture.width(), picture.height());
  if (!picture.holds_all_rows())
    return errors.report(1,
                         "%s is cut short: it has fewer rows than its header says (%d pixels wide by %d pixels high)\n",
                         name.c_str(), picture.width(), picture.height());
  return 1;
}

}  // namespace

int open_checked_picture(msp_file& picture, const std::string& name) {
  // A failed open stops here, before the sizes are looked at.
  return picture.open(name) && check_rows(picture, name);
}

std::unique_ptr<picture_file> open_checked_picture(const std::string& name) {
  std::unique_ptr<picture_file> picture = open_picture(name);
  if (!picture) return nullptr;
  // For a picture that is not MSP the pointer is null and the row check is skipped. A refused
  // picture is closed with its owner on return.
  if (const msp_file* msp = picture->as_msp_file(); msp && !check_rows(*msp, name)) return nullptr;
  return picture;
}
