import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { HttpErrorResponse } from '@angular/common/http';
import { ComponentFixture, TestBed } from '@angular/core/testing';
import { Subject } from 'rxjs';
import { ToastService } from '../../core/toast.service';
import { ClusterFormDialogComponent } from './cluster-form-dialog.component';
import { ClusterFormValue } from './cluster-form';
import { aCluster, NO_SECURITY } from '../../../testing/cluster-fixtures';
import { Cluster, ClusterRequest, ConnectionTestResult } from './cluster.models';
import { ClusterService } from './cluster.service';

const EVERY_FIELD: Partial<ClusterFormValue> = {
  name: '  Prod  ',
  bootstrapServers: ' b1:9093 ',
  description: '   ',
  color: '#7a5fa8',
  saslMechanism: 'PLAIN',
  saslUsername: ' alice ',
  saslPassword: ' s3cret ',
  oauthTokenEndpoint: ' https://idp/token ',
  oauthClientId: ' client ',
  oauthClientSecret: ' shh ',
  oauthScope: '  ',
  sslTruststoreLocation: ' /trust.p12 ',
  sslTruststorePassword: ' trustpw ',
  sslKeystoreLocation: '',
  sslKeystorePassword: '   ',
  sslKeyPassword: ' keypw ',
};

const SSL_SENT = {
  sslTruststoreLocation: '/trust.p12',
  sslTruststorePassword: 'trustpw',
  sslKeystoreLocation: null,
  sslKeystorePassword: null,
  sslKeyPassword: 'keypw',
};
const COMMON_SENT = {
  name: 'Prod',
  bootstrapServers: 'b1:9093',
  description: null,
  color: '#7a5fa8',
};

describe('ClusterFormDialogComponent', () => {
  let fixture: ComponentFixture<ClusterFormDialogComponent>;
  let dialog: ClusterFormDialogComponent;
  let service: {
    create: ReturnType<typeof vi.fn>;
    update: ReturnType<typeof vi.fn>;
    testTransient: ReturnType<typeof vi.fn>;
  };
  let answers: {
    create: Subject<Cluster>;
    update: Subject<Cluster>;
    testTransient: Subject<ConnectionTestResult>;
  };
  let close: ReturnType<typeof vi.fn>;

  function open(cluster?: Cluster): void {
    answers = { create: new Subject(), update: new Subject(), testTransient: new Subject() };
    service = {
      create: vi.fn(() => answers.create),
      update: vi.fn(() => answers.update),
      testTransient: vi.fn(() => answers.testTransient),
    };
    close = vi.fn();
    TestBed.configureTestingModule({
      providers: [
        { provide: ClusterService, useValue: service },
        { provide: DialogRef, useValue: { close } },
        { provide: DIALOG_DATA, useValue: { cluster } },
      ],
    });
    fixture = TestBed.createComponent(ClusterFormDialogComponent);
    dialog = fixture.componentInstance;
    fixture.detectChanges();
  }

  const page = () => fixture.nativeElement as HTMLElement;
  const labels = () =>
    [...page().querySelectorAll('label')].map((label) => label.textContent!.trim());
  const input = (id: string) => page().querySelector<HTMLInputElement>(`#${id}`)!;
  const button = (text: string) =>
    [...page().querySelectorAll('button')].find((b) => b.textContent!.trim() === text)!;
  const render = () => fixture.detectChanges();

  describe('buildRequest', () => {
    it.each<{ case: string; form: Partial<ClusterFormValue>; sent: Partial<ClusterRequest> }>([
      {
        case: 'PLAINTEXT sends no security field, whatever the hidden inputs hold',
        form: { securityProtocol: 'PLAINTEXT' },
        sent: { ...COMMON_SENT, securityProtocol: 'PLAINTEXT', ...NO_SECURITY },
      },
      {
        case: 'SSL sends the mechanism as null although the form holds PLAIN, and the SSL fields trimmed or null',
        form: { securityProtocol: 'SSL' },
        sent: { ...COMMON_SENT, securityProtocol: 'SSL', ...NO_SECURITY, ...SSL_SENT },
      },
      {
        case: 'SASL_SSL with SCRAM-SHA-512 sends the user, the trimmed password and the SSL fields, no OAuth',
        form: { securityProtocol: 'SASL_SSL', saslMechanism: 'SCRAM_SHA_512' },
        sent: {
          ...COMMON_SENT,
          securityProtocol: 'SASL_SSL',
          ...NO_SECURITY,
          saslMechanism: 'SCRAM_SHA_512',
          saslUsername: 'alice',
          saslPassword: 's3cret',
          ...SSL_SENT,
        },
      },
      {
        case: 'SASL_PLAINTEXT with OAuth sends the four OAuth fields (blank scope as null), no user, password or SSL',
        form: { securityProtocol: 'SASL_PLAINTEXT', saslMechanism: 'OAUTHBEARER' },
        sent: {
          ...COMMON_SENT,
          securityProtocol: 'SASL_PLAINTEXT',
          ...NO_SECURITY,
          saslMechanism: 'OAUTHBEARER',
          oauthTokenEndpoint: 'https://idp/token',
          oauthClientId: 'client',
          oauthClientSecret: 'shh',
          oauthScope: null,
        },
      },
    ])('$case', ({ form, sent }) => {
      open();
      dialog.form.patchValue({ ...EVERY_FIELD, ...form });
      expect(dialog.buildRequest()).toEqual(sent);
    });
  });

  it('shows only the sections the protocol and mechanism need, and keeps hidden values', () => {
    open();
    const protocol = dialog.form.controls.securityProtocol;
    expect(labels()).not.toContain('Mechanism');

    protocol.setValue('SASL_PLAINTEXT');
    render();
    expect(labels()).toEqual(expect.arrayContaining(['Mechanism', 'Username', 'Password']));
    expect(labels()).not.toContain('Truststore location');
    input('cf-sasl-user').value = 'alice';
    input('cf-sasl-user').dispatchEvent(new Event('input'));

    dialog.form.controls.saslMechanism.setValue('OAUTHBEARER');
    render();
    expect(labels()).toEqual(
      expect.arrayContaining([
        'Token endpoint URL',
        'Client ID',
        'Client secret',
        'Scope (optional)',
      ]),
    );
    expect(labels()).not.toContain('Username');

    dialog.form.controls.saslMechanism.setValue('PLAIN');
    protocol.setValue('PLAINTEXT');
    render();
    expect(labels()).not.toContain('Username');
    protocol.setValue('SASL_SSL');
    render();
    expect(input('cf-sasl-user').value).toBe('alice');
    expect(labels()).toEqual(
      expect.arrayContaining([
        'Truststore location',
        'Truststore password',
        'Keystore location',
        'Keystore password',
        'Key password',
      ]),
    );
  });

  it.each([
    { name: 'n'.repeat(151), sends: false },
    { name: 'n'.repeat(150), sends: true },
    { name: '', sends: false },
    { name: '   ', sends: true },
  ])('saves a name of $name.length characters: $sends', ({ name, sends }) => {
    open();
    dialog.form.patchValue({ name, bootstrapServers: 'b1:9092' });
    dialog.save();
    expect(service.create).toHaveBeenCalledTimes(sends ? 1 : 0);
    if (sends) {
      expect(service.create.mock.calls[0][0].name).toBe(name.trim());
    } else {
      expect(
        dialog.form.controls.name.touched && dialog.form.controls.bootstrapServers.touched,
      ).toBe(true);
    }
  });

  it('adds: notifies, closes with the saved cluster and ignores a second submit meanwhile', () => {
    open();
    const toasts = TestBed.inject(ToastService);
    dialog.form.patchValue({ name: 'Prod', bootstrapServers: 'b1:9092' });
    dialog.save();
    dialog.save();
    expect(service.create).toHaveBeenCalledTimes(1);
    render();
    expect(button('Saving…').getAttribute('aria-disabled')).toBe('true');

    const saved = aCluster({ name: 'Prod' });
    answers.create.next(saved);
    expect(close).toHaveBeenCalledWith(saved);
    expect(toasts.toasts().map((t) => [t.kind, t.title, t.detail])).toEqual([
      ['success', 'Cluster added', 'Prod'],
    ]);
  });

  it.each([
    { body: { message: 'name is required', error: 'Bad Request' }, shown: 'name is required' },
    { body: null, shown: 'Could not save the cluster.' },
  ])('keeps the dialog open after a failed save and shows "$shown"', ({ body, shown }) => {
    open();
    dialog.form.patchValue({ name: 'Prod', bootstrapServers: 'b1:9092' });
    dialog.save();
    answers.create.error(new HttpErrorResponse({ status: 400, error: body }));
    render();
    expect(close).not.toHaveBeenCalled();
    expect(page().querySelector('[role="alert"]')!.textContent!.trim()).toBe(shown);
    expect(button('Add cluster').getAttribute('aria-disabled')).toBe('false');
    expect(dialog.form.controls.name.value).toBe('Prod');
  });

  it('edits: starts from the registration, secrets blank with the unchanged placeholder, blanks sent as null', () => {
    const cluster = aCluster({
      id: 'c-7',
      name: 'Scram',
      securityProtocol: 'SASL_SSL',
      saslMechanism: 'SCRAM_SHA_256',
      sslTruststoreLocation: '/trust.p12',
      hasSaslCredentials: true,
      hasSslTruststorePassword: true,
    });
    open(cluster);
    expect(page().querySelector('h2')!.textContent).toBe('Edit cluster');
    expect(input('cf-sasl-user').value).toBe('');
    expect(input('cf-sasl-user').placeholder).toBe('');
    for (const id of [
      'cf-sasl-password',
      'cf-truststore-password',
      'cf-keystore-password',
      'cf-key-password',
    ]) {
      expect([input(id).value, input(id).placeholder]).toEqual(['', '•••••• (unchanged)']);
    }

    dialog.save();
    const [id, sent] = service.update.mock.calls[0];
    expect(id).toBe('c-7');
    expect(sent).toMatchObject({
      name: 'Scram',
      saslMechanism: 'SCRAM_SHA_256',
      saslUsername: null,
      saslPassword: null,
      sslTruststoreLocation: '/trust.p12',
      sslTruststorePassword: null,
    });
    answers.update.next(cluster);
    expect(TestBed.inject(ToastService).toasts()[0].title).toBe('Cluster updated');
  });

  it('says stored secrets go once the address or a store changes, and asks for them again', () => {
    open(
      aCluster({
        bootstrapServers: 'b1:9093',
        securityProtocol: 'SASL_SSL',
        saslMechanism: 'SCRAM_SHA_256',
        sslTruststoreLocation: '/trust.p12',
        hasSaslCredentials: true,
        hasSslTruststorePassword: true,
      }),
    );
    const notice = () => page().querySelector('[role="note"]')?.textContent!.trim() ?? null;
    const placeholders = () =>
      ['cf-sasl-password', 'cf-truststore-password'].map((id) => input(id).placeholder);
    const type = (id: string, value: string) => {
      input(id).value = value;
      input(id).dispatchEvent(new Event('input'));
      render();
    };
    expect(notice()).toBeNull();
    expect(placeholders()).toEqual(['•••••• (unchanged)', '•••••• (unchanged)']);

    type('cf-bootstrap', 'relay.example:9093');
    expect(notice()).toBe(
      'Saved secrets are dropped when the address, the use of TLS or a store changes — type them again.',
    );
    expect(placeholders()).toEqual(['', '']);
    type('cf-sasl-password', 'typed again');
    expect(dialog.buildRequest().saslPassword).toBe('typed again');

    type('cf-bootstrap', 'b1:9093');
    expect(notice()).toBeNull();
    type('cf-truststore', '/elsewhere.p12');
    expect(notice()).not.toBeNull();
    expect(placeholders()).toEqual(['', '']);
  });

  it('says nothing about secrets when the registration holds none', () => {
    open(aCluster({ bootstrapServers: 'b1:9092' }));
    dialog.form.patchValue({ bootstrapServers: 'b2:9092' });
    render();
    expect(page().querySelector('[role="note"]')).toBeNull();
  });

  it('opens a SASL cluster without a mechanism on PLAIN, and add mode shows no placeholders', () => {
    open(aCluster({ securityProtocol: 'SASL_PLAINTEXT', saslMechanism: null }));
    expect(dialog.form.controls.saslMechanism.value).toBe('PLAIN');
    TestBed.resetTestingModule();
    open();
    dialog.form.controls.securityProtocol.setValue('SASL_PLAINTEXT');
    render();
    expect(input('cf-sasl-password').placeholder).toBe('');
    expect(button('Add cluster')).toBeTruthy();
  });

  describe('test', () => {
    it('sends nothing without bootstrap servers, and an empty name when there is none', () => {
      open();
      dialog.test();
      expect(service.testTransient).not.toHaveBeenCalled();
      expect(dialog.form.controls.bootstrapServers.touched).toBe(true);

      dialog.form.patchValue({ bootstrapServers: 'b1:9092' });
      dialog.test();
      expect(service.testTransient).toHaveBeenCalledWith(
        expect.objectContaining({ name: '', bootstrapServers: 'b1:9092' }),
      );
    });

    it.each([
      {
        case: 'a success with the cluster line',
        answer: {
          success: true,
          message: 'Connected to 1 broker',
          kafkaClusterId: 'k-1',
          brokerCount: 1,
          durationMs: 42,
        },
        shown: ['Connected to 1 broker', 'cluster k-1 · 1 brokers · 42ms'],
      },
      {
        case: 'a failure with the message alone',
        answer: {
          success: false,
          message: 'Timed out reaching b1:9092',
          durationMs: 10_000,
        } as ConnectionTestResult,
        shown: ['Timed out reaching b1:9092'],
      },
    ])('shows $case', ({ answer, shown }) => {
      open();
      dialog.form.patchValue({ bootstrapServers: 'b1:9092' });
      dialog.test();
      render();
      expect(button('Testing…').disabled).toBe(true);
      answers.testTransient.next(answer);
      render();
      const panel = page().querySelector(
        answer.success ? '[role="status"].bg-success-soft' : '[role="alert"]',
      )!;
      expect([...panel.querySelectorAll('p')].map((p) => p.textContent!.trim())).toEqual(shown);
      expect(button('Test connection').disabled).toBe(false);
    });

    it('clears the last result when a new test starts and shows none when the request fails', () => {
      open();
      dialog.form.patchValue({ bootstrapServers: 'b1:9092' });
      dialog.test();
      answers.testTransient.next({
        success: false,
        message: 'no',
        kafkaClusterId: '',
        brokerCount: 0,
        durationMs: 1,
      });
      dialog.form.patchValue({ bootstrapServers: 'b2:9092' });
      expect(dialog.testResult()).not.toBeNull();

      answers.testTransient = new Subject();
      dialog.test();
      expect(dialog.testResult()).toBeNull();
      answers.testTransient.error(new HttpErrorResponse({ status: 0 }));
      expect([dialog.testing(), dialog.testResult()]).toEqual([false, null]);
    });
  });
});
