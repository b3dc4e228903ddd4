// Syntax errors: each names what was expected; the parser goes on after
// one and reports the next.
var
  I: Integer;
begin
  I := 1
  I := 2;
  if I = 2 WriteLn('x');
  I := (3 + ;
end.
// expect error 7:3: Expected ';' but found identifier 'I'
// expect error 8:12: Expected 'then' but found identifier 'WriteLn'
// expect error 9:13: Expected an expression but found ';'
