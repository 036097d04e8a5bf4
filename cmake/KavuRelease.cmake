# What is said about this release, in one place: its date, its summary and description, and
# the addresses of the project on the web. The About tab, the AppStream metadata, the Debian
# package, the manual pages and the Windows installer and README.txt all take them from here.
#
# The web addresses are build settings for packagers: KAVU has no site of its own here, so they
# are empty by default, and an empty address is left out (no Homepage field, no homepage or
# screenshot in the metadata, an update link in the About tab that opens nothing).

set(KAVU_RELEASE_DATE 2026-12-22)  # of version PROJECT_VERSION, as the changelog's newest entry

set(KAVU_SUMMARY "Extract telephone exchange billing files into text")
# The description, paragraph by paragraph; each paragraph is a list of lines short enough for
# dpkg and lintian (the metadata joins them into one paragraph).
set(KAVU_DESCRIPTION_1
  "KAVU reads the binary call-detail billing files that telephone exchanges"
  "write (IA.ICAMA). It extracts every call of one or more files as one"
  "comma-separated line (or CSV, JSON Lines or an SQLite database), with the"
  "fields chosen out of twenty: date, time, calling and called number,"
  "duration, units, trunk groups and trunks, connection id, zone and more.")
set(KAVU_DESCRIPTION_2
  "It analyses a file (its first and last call, its record count and its"
  "size) and shows its traffic: the calls per minute, hour or day, and the"
  "gaps where calls are missing.")
set(KAVU_DESCRIPTION_3
  "The window kavu has four tabs: CDR Extractor, Analyser, About and"
  "Traffic. The console program kavu-cli does the same work in scripts and"
  "batch jobs, and kavu-gen writes synthetic billing files to try it on.")
set(KAVU_DESCRIPTION_PARAGRAPHS KAVU_DESCRIPTION_1 KAVU_DESCRIPTION_2 KAVU_DESCRIPTION_3)

set(KAVU_MAINTAINER "The KAVU developers <dev@kavu.example.org>"
    CACHE STRING "Name and mail address of whoever distributes the packages")
set(KAVU_HOMEPAGE ""
    CACHE STRING "Web address of the project's home page (empty: none is named)")
# A build tree configured while the address was a placeholder's default holds it still.
if(KAVU_UPDATE_PAGE_ADDRESS STREQUAL "https://kavu.example.org/updates")
  unset(KAVU_UPDATE_PAGE_ADDRESS CACHE)
endif()
set(KAVU_UPDATE_PAGE_ADDRESS "${KAVU_HOMEPAGE}"
    CACHE STRING "Web address of the update and download page opened from the About tab")
set(KAVU_SCREENSHOTS_ADDRESS ""
    CACHE STRING "Web address of a folder serving docs/*.png, for the AppStream screenshots")

# The release date as the About tab writes it ("22 Dec 2026").
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" kavu_date_valid
       "${KAVU_RELEASE_DATE}")
if(NOT kavu_date_valid)
  message(FATAL_ERROR "KAVU_RELEASE_DATE '${KAVU_RELEASE_DATE}' is not YYYY-MM-DD")
endif()
set(kavu_year ${CMAKE_MATCH_1})
set(kavu_day ${CMAKE_MATCH_3})
set(kavu_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR kavu_month_index "${CMAKE_MATCH_2} - 1")
list(GET kavu_months ${kavu_month_index} kavu_month)
set(KAVU_RELEASE_DATE_TEXT "${kavu_day} ${kavu_month} ${kavu_year}")

# The changelog's newest entry must be this version on this date, so that the two cannot drift.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog kavu_changelog_trailer
     REGEX "^ -- " LIMIT_COUNT 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog kavu_changelog_head LIMIT_COUNT 1)
if(NOT kavu_changelog_head MATCHES "^kavu \\(${PROJECT_VERSION}\\) " OR
   NOT kavu_changelog_trailer MATCHES " ${KAVU_RELEASE_DATE_TEXT} ")
  message(FATAL_ERROR "packaging/debian/changelog: the newest entry is not version "
                      "${PROJECT_VERSION} of ${KAVU_RELEASE_DATE_TEXT}")
endif()
