// The pages of --format=html and --format=html-year (html_pages.cpp): a
// writer of the record formats that takes every day of the run.
#pragma once

#include "output/records.h"

// Begins a document of month pages, or of year pages of twelve small months.
void html_pages_begin(bool year_pages);
inline void html_month_pages_begin() { html_pages_begin(false); }
inline void html_year_pages_begin() { html_pages_begin(true); }
// A day of the run, selected by the filter or not.
void html_pages_day(const DayRecords& day);
// Writes the last page and ends the document.
void html_pages_end();
