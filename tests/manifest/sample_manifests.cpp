#include "tests/manifest/sample_manifests.h"

namespace {

// A trained web logon: two forms, descriptor with every attribute, names, references.
const char* const k_web_logon = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<manifest>
	<descriptor
		id="{6f3a2b10-1c2d-4e5f-8a9b-0c1d2e3f4a5b}"
		created="2011-03-04 10:11:12"
		modified="2011-05-06 13:14:15"
		integrity="legacy-crc"
		integrity_ext="sha1:9f8e7d6c"
		source="training"
		size="4096"
		storage_id="store-17"
		version="2.1.0"
	/>
	<forms>
		<form>
			<detection
				caption="*Example Mail*"
				web_ourl="https://mail.example.com/login"
				web_murl="https://mail.example.com/login"
				web_qurl="https://mail.example.com/inbox"
				web_checkurl="1"
				names_ext="101:loginform:user^dot;name:pass^2dot;word:me^at;example^up;"
				monitor="1"
			/>
			<options
				choosename="Example Mail"
				sidekick="sk"
				ownernote="work account"
				quicklink="ql-mail"
				balooncount="5"
				autoprompt="1"
				lockfields="1"
				submittype="dosubmit"
				iconkey="mail"
				iconlocation="C:\Program Files\Example\mail.ico"
				usequicklink="usequicklink"
			/>
			<fields>
				<field
					displayname="User name"
					type="edit"
					dbname="username"
					path_ext="[sid]0.1.2.."
					policy="p1"
					useit="1"
				/>
				<field
					displayname="Password"
					type="edit"
					dbname="password"
					path_ext="[sid]0.3.2.."
					password="1"
					useit="1"
				/>
				<field
					displayname="Sign in"
					type="button"
					path_ext="[sid]0.4.2.."
					submit="1"
				/>
				<field
					displayname="Remember me"
					type="check"
					path_ext="[sid]0.5.2.."
					value="1"
				/>
			</fields>
		</form>
		<form>
			<fcontext
				type="pchange"
				name="1"
			/>
			<detection
				caption="Change password*"
				web_murl="[m0]:2:3:mail.example.com"
			/>
			<options
				choosename="Example Mail (change)"
				submittype="nosubmit"
				usequicklink="dontusequicklink"
			/>
			<fields>
				<field
					displayname="Old password"
					type="edit"
					dbname="password"
					path_ext="[sid]0.6.7.."
					rfield="in"
					rfieldindex="1"
					password="1"
					useit="1"
				/>
				<field
					displayname="New password"
					type="edit"
					path_ext="[sid]0.8.7.."
					askalways="1"
					password="1"
					useit="1"
				/>
				<field
					displayname="Repeat"
					type="edit"
					path_ext="[sid]0.9.7.."
					rfield="out"
					rfieldform="1"
					rfieldindex="1"
					onetvalue="1"
					password="1"
				/>
			</fields>
		</form>
	</forms>
</manifest>
)xml";

// A desktop application dialog: process map, percent-encoded process data, no URL.
const char* const k_dialog_logon = R"xml(<?xml version="1.0"?>
<manifest>
	<options>
		<processes>
			<process name="client.exe" type="dialog">
				<classes>
					<class name="#32770" type="+edit">
						<caption name="Log on" type="first"/>
						<caption name="Log on" type="button"/>
					</class>
					<class name="" type="skip"/>
				</classes>
			</process>
			<process name="client.exe" type="nocom"/>
			<process name="client.exe" type="-dialog"/>
			<process type="protected"/>
			<process name="other.exe" type="-runtimer"/>
		</processes>
	</options>
	<descriptor id="dlg-1" integrity="only-integrity" version="2.4.3"/>
	<forms>
		<form>
			<fcontext name="0"/>
			<detection
				caption="Log on to Client"
				variablecaption="Client"
				dlg_tab="Account"
				dlg_class="#32770"
				emu_pattern="user;pass"
				processname="C:\Apps\Client 100%\client.exe"
				commandline="&quot;C:\Apps\Client 100%25\client.exe&quot; /login%09fast"
				names="legacy:names"
			/>
			<options choosename="Client" balooncount="0" usequicklink="1"/>
			<fields>
				<field displayname="Account" type="combo" dbname="account" path="legacy-path"
					choosevalue="first:second%3aagain" value="second"/>
				<field displayname="User" type="edit" dbname="user" path_ext="ctl:1001"
					path="ignored" useit="1"/>
				<field displayname="Secret" type="edit" dbname="password" path_ext="ctl:1002"
					password="1" useit="1" value="%0atop%25secret%41%4A%zz"/>
				<field displayname="Kind" type="radio" path_ext="ctl:1003" value="a"/>
				<field displayname="Region" type="list" path_ext="ctl:1004" value="eu"/>
				<field displayname="Note" type="text" path_ext="ctl:1005" value="n"/>
				<field displayname="OK" type="button" path_ext="ctl:1" submit="1"/>
			</fields>
		</form>
	</forms>
</manifest>
)xml";

// Three forms: a third form keeps its own context, including the names 0 and -1.
const char* const k_three_forms = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<manifest>
	<forms>
		<form>
			<fcontext type="unknown" name="7"/>
			<detection web_murl="[m0]:2:1:portal.example.org" caption="[m0]:2:1:Portal^2dot; start"/>
			<fields>
				<field displayname="Login" dbname="login" path_ext="[sid]0.1.." useit="1"/>
				<field displayname="PIN" dbname="pin" path_ext="[sid]0.2.." password="1"/>
			</fields>
		</form>
		<form>
			<fcontext type="weird" name="3" parent="9"/>
			<detection web_murl="https://portal.example.org/second" web_checkurl="true"/>
			<fields>
				<field displayname="Code" dbname="code" path_ext="[sid]0.3.." rfield="in"/>
			</fields>
		</form>
		<form>
			<fcontext type="pchange" name="0" parent="0"/>
			<detection web_murl="https://portal.example.org/third" web_checkurl="0"/>
			<options usequicklink="2"/>
			<fields>
				<field displayname="Ref to form 7" dbname="r" path_ext="[sid]0.4.."
					rfield="in" rfieldform="-2"/>
				<field displayname="Far" dbname="far" path_ext="[sid]0.5.."
					rfield="out" rfieldform="0" rfieldindex="40"/>
			</fields>
		</form>
		<form>
			<fcontext name="-1" parent="-1"/>
			<detection caption="fourth" processname="p.exe"/>
			<fields>
				<field displayname="Only" dbname="only" path_ext="x"/>
			</fields>
		</form>
	</forms>
</manifest>
)xml";

// Captions of every marker kind, wildcard corner cases and escaped text.
const char* const k_captions = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<manifest>
	<forms>
		<form><detection caption="*both^up;and^2dot;*" web_murl="a.example"/></form>
		<form><detection caption="[m0]:2:2:Trailing^2dot; text^zz;q" web_murl="b.example"/></form>
		<form><detection caption="mid*dle" variablecaption="kept as stored"/></form>
		<form><detection caption="ends with\*"/></form>
		<form><detection caption="*leading\*"/></form>
		<form><detection caption="*"/></form>
		<form><detection caption="**"/></form>
		<form><detection caption="*a*b"/></form>
		<form><detection caption="[m0]:2:3:"/></form>
		<form><detection caption="[m0]:2:9:unknown marker"/></form>
	</forms>
</manifest>
)xml";

// Text that must survive escaping: markup characters, line breaks, tabs, non-ASCII text.
const char* const k_escaping = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<manifest>
	<descriptor id="q&quot;a&apos;b&lt;c&gt;d&amp;e" source="line&#10;break&#9;tab&#13;cr"/>
	<forms>
		<form>
			<detection
				caption="Anmeldung &#252;ber &#x1F511; Schl&#xFC;ssel"
				web_murl="https://example.com/?a=1&amp;b=2"
				names_ext="a%3ab:c%0ad:%25"
			/>
			<options ownernote="two&#10;lines" iconlocation="&lt;none&gt;"/>
			<fields>
				<field displayname="Name &amp; &quot;more&quot;" dbname="x" path_ext="p"
					value="tab%09lf%0acr%0d pct%25 amp&amp; lt&lt;"
					choosevalue="one:two^dot;three"/>
				<field displayname="Ctrl" dbname="y" path_ext="q" policy="&#9;indented"/>
			</fields>
		</form>
	</forms>
</manifest>
)xml";

// Things the reader skips: unknown elements with children, misplaced elements, unknown
// attributes and keywords.
const char* const k_unknown_parts = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<manifest>
	<extension vendor="x"><forms><form><field displayname="not read"/></form></forms></extension>
	<fcontext name="5"/>
	<field displayname="misplaced"/>
	<forms>
		<form>
			<unknown/>
			<detection web_murl="c.example" colour="red"/>
			<options submittype="DoSubmit" usequicklink="yes"/>
			<fields>
				<field displayname="A" type="Edit" dbname="a" path_ext="1" rfield="IN" useit="true"/>
				<group><field displayname="inside unknown element"/></group>
				<field displayname="B" dbname="b" path_ext="2" shiny="1"/>
			</fields>
		</form>
	</forms>
	<trailer/>
</manifest>
)xml";

// An alien manifest: match-pattern kinds decide web_checkurl.
const char* const k_alien = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<manifest>
	<forms>
		<form>
			<detection web_murl="[m0]:2:1:kind0.example" web_ourl="https://kind0.example/"/>
			<fields><field displayname="u" dbname="u" path_ext="[sid]0.1.." useit="1"/></fields>
		</form>
		<form>
			<fcontext type="pchange" name="1"/>
			<detection web_murl="[m0]:2:2:wild.example"/>
			<fields><field displayname="p" dbname="p" path_ext="[sid]0.2.." password="1"/></fields>
		</form>
	</forms>
</manifest>
)xml";

}  // namespace

const std::vector<sample_manifest_t>& sample_manifests()
{
    static const std::vector<sample_manifest_t> samples{
        {"web_logon", k_web_logon, false},
        {"dialog_logon", k_dialog_logon, false},
        {"three_forms", k_three_forms, false},
        {"captions", k_captions, false},
        {"escaping", k_escaping, false},
        {"unknown_parts", k_unknown_parts, false},
        {"alien", k_alien, true},
    };
    return samples;
}
