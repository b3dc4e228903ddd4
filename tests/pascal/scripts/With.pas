// with over records (the reference stays on the record it named) and
// nested with; names outside the record stay reachable.
type
  TPoint = record X, Y: Integer; end;
  TBox = record TopLeft, Size: TPoint; Name: String; end;
var
  B: TBox;
  Boxes: array[0..1] of TBox;
  Name: String;
  I: Integer;
begin
  Name := 'outer';
  with B do
  begin
    Name := 'box';
    with TopLeft do
    begin
      X := 1;
      Y := 2;
    end;
    Size.X := 10;
  end;
  WriteLn(B.Name + ' ' + Name + ' ' + IntToStr(B.TopLeft.X + B.TopLeft.Y + B.Size.X)); // expect: box outer 13
  I := 1;
  with Boxes[I] do
  begin
    I := 0;
    Name := 'second';
  end;
  WriteLn('[' + Boxes[0].Name + '] ' + Boxes[1].Name); // expect: [] second
end.
