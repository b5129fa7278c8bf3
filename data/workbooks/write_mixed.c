/* Writes mixed.xlsx with libxlsxwriter: shared strings, a formula with its
 * computed value, dates, a boolean, a number kept as text, a merged area and a
 * second sheet whose name has a space. */
#include <xlsxwriter.h>

/* Takes the output path from the first argument, else writes mixed.xlsx in the working directory.
   The exit code is 1 when workbook_close, which writes the file, reports an error. */
int main(int argc, char** argv) {
  lxw_workbook* book = workbook_new(argc > 1 ? argv[1] : "mixed.xlsx");
  lxw_worksheet* data = workbook_add_worksheet(book, "Data");
  lxw_worksheet* other = workbook_add_worksheet(book, "Other Sheet");
  lxw_format* stamp = workbook_add_format(book);
  lxw_format* day = workbook_add_format(book);
  format_set_num_format(stamp, "yyyy-mm-dd hh:mm");
  format_set_num_format(day, "d mmm yyyy");

  /* Row and column indexes are zero-based: row 0 is the header row, and the five data rows are
     sheet rows 2 to 6. */
  const char* heads[] = {"Label", "Value", "Other", "Mixed"};
  for (int c = 0; c < 4; ++c)
    worksheet_write_string(data, 0, c, heads[c], NULL);
  const char* labels[] = {"a", "b", "c", "d", "a"};
  const double values[] = {1.5, 2, 3.25, -4, 0.005};
  const double others[] = {10, 20, 0, 40, 50};
  for (int r = 0; r < 5; ++r) {
    worksheet_write_string(data, r + 1, 0, labels[r], NULL);
    worksheet_write_number(data, r + 1, 1, values[r], NULL);
    /* When r is 2, column C is left without a cell, so C4 is blank between numbers. */
    if (r != 2) worksheet_write_number(data, r + 1, 2, others[r], NULL);
  }
  /* Column D mixes a numeric-looking string, plain text, a boolean and a real number, one per row. */
  worksheet_write_string(data, 1, 3, "12", NULL);
  worksheet_write_string(data, 2, 3, "abc", NULL);
  worksheet_write_boolean(data, 3, 3, 1, NULL);
  worksheet_write_number(data, 4, 3, 3, NULL);
  /* 1.5 + 2 + 3.25 - 4 + 0.005 */
  worksheet_write_formula_num(data, 6, 1, "=SUM(B2:B6)", NULL, 2.755);
  /* Dates are stored as serial numbers; the two formats only choose how Excel shows them, one with
     a time and one without. */
  lxw_datetime leap = {2024, 2, 29, 12, 0, 0};
  lxw_datetime eve = {1999, 12, 31, 0, 0, 0};
  worksheet_write_datetime(data, 7, 0, &leap, stamp);
  worksheet_write_datetime(data, 7, 1, &eve, day);
  /* Merges E2:F3 with an empty string; the 7 written next goes into E2, the merged area's top-left
     cell. */
  worksheet_merge_range(data, 1, 4, 2, 5, "", NULL);
  worksheet_write_number(data, 1, 4, 7, NULL);
  /* The escaped bytes form multi-byte UTF-8 characters, which put non-ASCII text into the shared
     strings. */
  worksheet_write_string(data, 9, 0, "Z\xc3\xbcrich \xe2\x82\xac", NULL);

  /* The second sheet holds two numbers in A1:A2 and one string in B1. */
  worksheet_write_number(other, 0, 0, 100, NULL);
  worksheet_write_number(other, 1, 0, 200, NULL);
  worksheet_write_string(other, 0, 1, "x", NULL);
  return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}
