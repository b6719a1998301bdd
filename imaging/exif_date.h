// The moment a picture was taken as EXIF writes it, checked and put the way
// HTML's datetime attribute takes it.
#ifndef LUMENFOLD_IMAGING_EXIF_DATE_H_
#define LUMENFOLD_IMAGING_EXIF_DATE_H_

#include <string>
#include <string_view>

namespace lumenfold::thumbs {

// `date_time`, EXIF's "YYYY:MM:DD HH:MM:SS", as "YYYY-MM-DDTHH:MM:SS",
// followed by `offset`, EXIF's "+HH:MM" or "-HH:MM", when that is one. ""
// when `date_time` is no real moment: other characters, a day the month
// lacks, hour 24 or second 60, year 0 (cameras write "0000:00:00 00:00:00"
// and blanks for unknown). Blanks and NULs at the end of either are allowed.
std::string ExifMoment(std::string_view date_time, std::string_view offset);

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_IMAGING_EXIF_DATE_H_
