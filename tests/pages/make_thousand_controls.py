#!/usr/bin/env python3
"""Writes thousand_controls.html: a page of 1,000 controls in 40 forms of 25, for enumeration
tests and benchmarks. Control k (0 to 999) is in form k // 25; by i = k % 25 it is a list
(i % 10 == 9), else a check box (i % 7 == 6), else a password field (i % 5 == 4), else a text
field. Its id and name are "c<k>"; its label is the table cell before it ("Field <k>:"), or for a
check box the text after it ("Option <k>"). Each form ends with a submit button.

Run it after changing the pattern and commit the output:
    python3 tests/pages/make_thousand_controls.py
"""
import os

FORMS, PER_FORM = 40, 25


def kind(i):
    if i % 10 == 9:
        return "list"
    if i % 7 == 6:
        return "check"
    if i % 5 == 4:
        return "psw"
    return "edit"


def control(k):
    c = "c%d" % k
    what = kind(k % PER_FORM)
    if what == "list":
        return ('<td>Field %d:</td><td><select id="%s" name="%s"><option>one</option>'
                '<option selected>two</option><option>three</option></select></td>' % (k, c, c))
    if what == "check":
        return '<td></td><td><input type="checkbox" id="%s" name="%s"> Option %d</td>' % (c, c, k)
    kind_attr = "password" if what == "psw" else "text"
    return '<td>Field %d:</td><td><input type="%s" id="%s" name="%s"></td>' % (k, kind_attr, c, c)


def main():
    lines = ["<!DOCTYPE html>", "<html>", "<head>", "<title>Settings (1,000 controls)</title>", "</head>",
             "<body>", "<h1>All settings</h1>"]
    for f in range(FORMS):
        lines.append('<form id="form%d" name="form%d" action="/save/%d" method="post">' % (f, f, f))
        lines.append("<table>")
        for i in range(PER_FORM):
            lines.append("<tr>%s</tr>" % control(f * PER_FORM + i))
        lines.append("</table>")
        lines.append('<input type="submit" value="Save section %d">' % f)
        lines.append("</form>")
    lines += ["</body>", "</html>", ""]
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "thousand_controls.html")
    with open(target, "w", newline="\n") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
