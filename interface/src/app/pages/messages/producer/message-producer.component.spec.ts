import { HttpTestingController } from '@angular/common/http/testing';
import { ComponentFixture, TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { ToastService } from '../../../core/toast.service';
import { MessageProducerComponent } from './message-producer.component';
import { stubMediaQueries } from '../../../../testing/media-queries';
import { setUpAgentTest, TEST_API } from '../../../../testing/test-agent';

const URL = `${TEST_API}/clusters/c1/topics/orders/messages`;

describe('MessageProducerComponent', () => {
  let fixture: ComponentFixture<MessageProducerComponent>;
  let page: MessageProducerComponent;
  let http: HttpTestingController;

  beforeEach(() => {
    stubMediaQueries();
    http = setUpAgentTest([provideRouter([])], { pipeline: true });
    fixture = TestBed.createComponent(MessageProducerComponent);
    fixture.componentRef.setInput('clusterId', 'c1');
    fixture.componentRef.setInput('topicName', 'orders');
    page = fixture.componentInstance;
    fixture.detectChanges();
  });

  afterEach(() => {
    http.verify();
    vi.unstubAllGlobals();
  });

  const element = () => fixture.nativeElement as HTMLElement;
  const text = () => element().textContent!.replace(/\s+/g, ' ');
  const toasts = () =>
    TestBed.inject(ToastService)
      .toasts()
      .map((t) => [t.title, t.detail]);
  const submit = () => {
    element().querySelector('form')!.dispatchEvent(new Event('submit'));
    fixture.detectChanges();
  };

  it('sends the record, reports where it went and keeps the form filled', () => {
    page.form.patchValue({ key: 'k1', value: '{"a":1}' });
    page.addHeader();
    page.headers.at(0).setValue({ key: 'trace', value: 'x' });
    submit();
    const request = http.expectOne(URL);
    expect(request.request.body).toEqual({
      key: 'k1',
      keyEncoding: 'STRING',
      value: '{"a":1}',
      valueEncoding: 'STRING',
      partition: null,
      headers: [{ key: 'trace', value: 'x', encoding: 'STRING' }],
      keySchema: null,
      valueSchema: null,
    });
    expect(text()).toContain('Producing…');
    // Busy, yet still focused for the keyboard: marked, not disabled.
    const button = element().querySelector<HTMLButtonElement>('button[type=submit]')!;
    expect(button.getAttribute('aria-disabled')).toBe('true');
    submit();
    http.expectNone(URL);

    request.flush({ partition: 0, offset: 42, timestamp: 1 });
    fixture.detectChanges();
    expect(toasts()).toEqual([['Message produced', 'partition 0 · offset 42']]);
    expect(text()).toContain('Produced partition 0 · offset 42');
    expect(page.form.getRawValue()).toMatchObject({ key: 'k1', value: '{"a":1}' });
    expect(page.headers.length).toBe(1);
  });

  it.each<[string, object | string, number, string]>([
    [
      'the agent message',
      { message: 'Partition 9 does not exist', error: 'Bad Request' },
      400,
      'Partition 9 does not exist',
    ],
    ['a fallback without one', 'upstream gone', 502, 'Could not produce the message.'],
  ])('shows %s after a failure and keeps the earlier result', (_, body, status, shown) => {
    submit();
    http.expectOne(URL).flush({ partition: 1, offset: 7 });
    submit();
    http.expectOne(URL).flush(body, { status, statusText: 'Failed' });
    fixture.detectChanges();
    expect(text()).toContain(shown);
    expect(text()).toContain('partition 1 · offset 7');
  });

  it.each([
    ['value.payer.name is required', '#produce-value-error', 'textarea[aria-label=Value]'],
    ['key is not valid JSON: x', '#produce-key-error', 'input[aria-label=Key]'],
  ])('places "%s" on the editor it names', (message, shownAt, editor) => {
    submit();
    http
      .expectOne(URL)
      .flush({ message, error: 'Bad Request' }, { status: 400, statusText: 'Bad' });
    fixture.detectChanges();
    expect(element().querySelector(shownAt)!.textContent!.trim()).toBe(message);
    expect(element().querySelector(editor)!.getAttribute('aria-invalid')).toBe('true');
    expect(element().querySelectorAll('[role=alert]')).toHaveLength(1);
  });

  it('writes the key and the value with their own schemas and a chosen Protobuf message', () => {
    page.form.patchValue({
      key: '{"id":1}',
      value: '{"text":"v"}',
      keySchema: { subject: 'orders-key', version: null, message: null },
      valueSchema: { subject: 'orders-value', version: 3, message: 'shop.Label' },
    });
    submit();
    const request = http.expectOne(URL);
    expect(request.request.body).toMatchObject({
      keySchema: { subject: 'orders-key', version: null, message: null },
      valueSchema: { subject: 'orders-value', version: 3, message: 'shop.Label' },
    });
    request.flush({ partition: 0, offset: 1, timestamp: 1 });
  });

  it('offers the messages of a Protobuf file once the schema was read, and fills the chosen one', () => {
    const subject = element().querySelector<HTMLInputElement>('#produce-value-subject')!;
    subject.value = 'parcels-value';
    subject.dispatchEvent(new Event('input'));
    fixture.detectChanges();
    const fill = [...element().querySelectorAll('button')].filter(
      (b) => b.textContent!.trim() === 'Fill from schema',
    )[1];
    fill.click();
    const skeletons = `${TEST_API}/clusters/c1/schemas/subjects/parcels-value/versions/latest/skeleton`;
    http.expectOne(skeletons).flush({
      format: 'PROTOBUF',
      schemaId: 4,
      json: '{"id":""}',
      messages: ['shop.Parcel', 'shop.Label'],
    });
    fixture.detectChanges();
    expect(page.form.controls.value.value).toBe('{"id":""}');
    const select = element().querySelector<HTMLSelectElement>('#produce-value-message')!;
    expect([...select.options].map((o) => o.value)).toEqual(['shop.Parcel', 'shop.Label']);
    select.value = 'shop.Label';
    select.dispatchEvent(new Event('change'));
    http.expectOne(`${skeletons}?message=shop.Label`).flush({
      format: 'PROTOBUF',
      schemaId: 4,
      json: '{"text":""}',
      messages: ['shop.Parcel', 'shop.Label'],
    });
    expect(page.form.controls.value.value).toBe('{"text":""}');
    expect(page.form.controls.valueSchema.controls.message.value).toBe('shop.Label');
  });

  it('refuses a negative partition without a request or a message', () => {
    page.form.patchValue({ partition: -1 });
    submit();
    http.expectNone(URL);
    expect(page.form.controls.partition.touched).toBe(true);
    expect(page.refusal()).toBeNull();
  });

  it('keeps the typed value behind a NULL encoding and shows it again', () => {
    page.form.patchValue({ value: 'kept text' });
    page.form.patchValue({ valueEncoding: 'NULL' });
    fixture.detectChanges();
    expect(element().querySelector('textarea')).toBeNull();
    expect(text()).toContain('A null value (tombstone) will be produced.');
    page.form.patchValue({ valueEncoding: 'STRING' });
    fixture.detectChanges();
    expect(element().querySelector('textarea')!.value).toBe('kept text');
  });

  it('previews a non-blank STRING value only', () => {
    const preview = () => element().querySelector('app-json-viewer') !== null;
    page.form.patchValue({ value: '   ' });
    fixture.detectChanges();
    expect(preview()).toBe(false);
    page.form.patchValue({ value: '{"a":1}' });
    fixture.detectChanges();
    expect(preview()).toBe(true);
    page.form.patchValue({ valueEncoding: 'BASE64' });
    fixture.detectChanges();
    expect(preview()).toBe(false);
    expect(element().querySelector('textarea')!.placeholder).toBe('base64-encoded bytes');
  });

  it('prettifies and validates any JSON value, and reports what does not parse', () => {
    page.form.patchValue({ value: '{"a":[1,2]}' });
    page.prettify();
    expect(page.form.controls.value.value).toBe('{\n  "a": [\n    1,\n    2\n  ]\n}');
    expect(page.jsonError()).toBeNull();

    page.form.patchValue({ value: '{"a":1,}' });
    page.prettify();
    expect(page.form.controls.value.value).toBe('{"a":1,}');
    expect(page.jsonError()).toMatch(/\S/);
    page.form.patchValue({ value: '42' });
    expect(page.jsonError()).toMatch(/\S/);

    page.validateJson();
    expect(page.jsonError()).toBeNull();
    expect(toasts()).toEqual([['Valid JSON', undefined]]);
  });
});
