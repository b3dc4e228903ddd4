// Records: nested fields, copies on assignment and by value, var
// parameters into fields, with.
type
  TInner = record A: Integer; S: String; end;
  TOuter = record Name: String; Inner: TInner; Items: array[0..2] of Integer; end;
var
  R, Q: TOuter;

procedure Bump(var V: Integer);
begin
  V := V + 1;
end;

procedure Change(X: TOuter);
begin
  X.Name := 'changed';
end;

function Make(const N: String): TOuter;
begin
  Result.Name := N;
  Result.Inner.A := Length(N);
end;

begin
  R.Name := 'r';
  R.Inner.A := 1;
  R.Inner.S := 'in';
  R.Items[2] := 5;
  Q := R;
  Q.Inner.A := 2;
  Q.Items[2] := 6;
  WriteLn(IntToStr(R.Inner.A) + IntToStr(Q.Inner.A) + IntToStr(R.Items[2]) + IntToStr(Q.Items[2])); // expect: 1256
  Bump(R.Inner.A);
  Bump(R.Items[2]);
  WriteLn(IntToStr(R.Inner.A) + ' ' + IntToStr(R.Items[2])); // expect: 2 6
  Change(R);
  WriteLn(R.Name);                       // expect: r
  with R.Inner do
  begin
    A := 40;
    S := S + '!';
  end;
  WriteLn(IntToStr(R.Inner.A) + R.Inner.S); // expect: 40in!
  Q := Make('hello');
  WriteLn(Q.Name + ' ' + IntToStr(Q.Inner.A)); // expect: hello 5
  WriteLn(IntToStr(Make('abc').Inner.A)); // expect: 3
end.
