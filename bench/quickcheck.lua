-- wrk script: POSTs the QuickCheck request of a check-only run for
-- Photo Tool 6.2.1, encoded twice as the client sends it (every character
-- outside [0-9A-Za-z] as %xx in lower-case hex, a blank as '+').
-- Use: wrk -s bench/quickcheck.lua http://127.0.0.1:PORT/Solvane/ZVSVWebservice.asmx/QuickCheck
-- With SAVE_ANSWER=FILE in the environment, the answer body is written to
-- FILE (bench/server_throughput.sh serves a copy of it with nginx).

local document = table.concat({
  "<QuickCheck>",
  "    <Version>9.3.4</Version>",
  "    <MAC>0:1A:2B:3C:4D:5E</MAC>",
  "    <SolvaneWorkerVersion>9.1.0.12</SolvaneWorkerVersion>",
  "    <OsVersion>10.0</OsVersion>",
  "    <OsProductType>WorkStation</OsProductType>",
  "    <OsLanguage>1031</OsLanguage>",
  "    <OsArchitecture>64</OsArchitecture>",
  "    <MachineGuid>6f1c2a9e-3b7d-4e21-9a55-0c8d7e6b4f13</MachineGuid>",
  "    <ProgramName>Photo Tool</ProgramName>",
  "    <ProgramVersionNumber>6.2.1</ProgramVersionNumber>",
  "    <ProgramLanguage>1031</ProgramLanguage>",
  "    <ProgramInstallDate>20240117</ProgramInstallDate>",
  "    <AffiliateId>ZV-0042</AffiliateId>",
  "</QuickCheck>",
  "",
}, "\n")

local function encode(text)
  return (text:gsub("[^0-9A-Za-z]", function(c)
    if c == " " then return "+" end
    return string.format("%%%02x", c:byte())
  end))
end

wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.body = "QuickCheckXML=" .. encode(encode(document))

local answerFile = os.getenv("SAVE_ANSWER")
if answerFile then
  function response(status, headers, body)
    local file = io.open(answerFile, "wb")
    file:write(body)
    file:close()
  end
end
