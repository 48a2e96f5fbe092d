#pragma once
// Login pages of any size for the benchmarks: count controls in table rows with a label cell
// each, all in the form "login" of https://bank.example/login. Control i is
//   i % 7 == 6   a list "s<i>" (name only) of three options
//   i % 5 == 4   a check box "c<i>"
//   i % 4 == 3   a password field "p<i>"
//   otherwise    a text field "t<i>" with the value "v<i>"
// (the first rule that applies), each with the same text as id and name unless said otherwise.
#include <string>

inline std::string generated_login_page(int count)
{
    std::string html = "<html><body><form name=login action=/go><table>";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        html += "<tr><td>Field " + n + ":</td><td>";
        if (i % 7 == 6)
            html += "<select name=s" + n + "><option>a<option selected>b<option>c</select>";
        else if (i % 5 == 4)
            html += "<input type=checkbox id=c" + n + " name=c" + n + "> Remember " + n;
        else if (i % 4 == 3)
            html += "<input type=password id=p" + n + " name=p" + n + ">";
        else
            html += "<input type=text id=t" + n + " name=t" + n + " value=v" + n + ">";
        html += "</td></tr>";
    }
    return html + "</table><input type=submit value=Go></form></body></html>";
}

// The hostile shape for labels: count text fields side by side in one form, all named "x", then
// count empty LABEL elements for "x". No control has a label.
inline std::string generated_side_by_side_page(int count)
{
    std::string html = "<html><body><form name=f>";
    for (int i = 0; i < count; ++i)
        html += "<input name=x id=i" + std::to_string(i) + ">";
    for (int i = 0; i < count; ++i)
        html += "<label for=x></label>";
    return html + "</form></body></html>";
}
