// Declaration errors: redeclared names, unsatisfied forwards, break
// outside a loop, raise alone outside except, classes in a script.
var
  A: Integer;
  A: String;

procedure Later; forward;

procedure P;
begin
  Break;
  raise;
end;

type
  TMine = class
  end;

begin
end.
// expect error 5:3: Identifier redeclared: 'A'
// expect error 11:3: Break and Continue belong inside a loop
// expect error 12:3: 'raise' alone only re-raises inside an except block
// expect error 16:11: Classes cannot be declared in a script
// expect error 7:11: Unsatisfied forward declaration: 'Later'
