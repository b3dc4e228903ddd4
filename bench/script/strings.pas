// Strings: a text built one character at a time, 10^6 appends.
var
  S: String;
  I: Integer;
begin
  S := '';
  for I := 1 to 1000000 do
    S := S + Chr(Ord('a') + I mod 26);
  WriteLn('length ' + IntToStr(Length(S)) + ', starts ' + Copy(S, 1, 10) + ', ends ' + Copy(S, Length(S) - 9, 10));
end.
